/*
 * host_abi.h - the one boundary between a host and the plug-ins it loads.
 *
 * Everything that crosses it is plain C: a versioned table of sub-tables of
 * function pointers, opaque handles, fixed-width integers, doubles and UTF-8
 * text given as pointer and length.  No C++ type, exception or allocation
 * crosses it.  The host fills one TaviskHostTable and hands it to the plug-in's
 * c4d_main (action 1); the SDK layer inside the plug-in makes every request
 * through it.  Callbacks from the host into the plug-in are C function pointers
 * that the SDK layer fills in, with the SDK object's pointer as user data.
 *
 * Conventions for every function below:
 *   - a handle argument may be NULL; the host then answers failure (false, 0,
 *     NULL) and changes nothing;
 *   - text arguments are (pointer, length) in UTF-8, not NUL-terminated; text
 *     results are written through a TaviskTextSink the caller supplies, so the
 *     host never hands out memory the plug-in must free;
 *   - Bool results are int32_t: 0 false, anything else true.
 */
#ifndef TAVISK_HOST_ABI_H
#define TAVISK_HOST_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The API version of this host: the first field of TaviskHostTable. */
#define TAVISK_HOST_API_VERSION 2023000
/* The lowest host API version that a plug-in built on this SDK accepts. */
#define TAVISK_HOST_API_MINIMUM 2023000
/* The version word that g_maxon carries twice. */
#define TAVISK_MODULE_VERSION 2022901

/* Identifier of the spline-data library (commands.find_library). */
enum TaviskLibraryId { TAVISK_SPLINE_LIBRARY_ID = 1009059 };
/* Custom data types held in parameter containers: spline data, a list of
 * knots. */
enum TaviskCustomDataType { TAVISK_SPLINE_DATA_TYPE = 1009060 };
/* The spline-data library is a table: an 8-byte head whose second 32-bit word
 * is the table's size in bytes, then entries.  The mirror entry is index 45
 * (the 46th entry).  On Windows x64 an entry is a plain function pointer taking
 * the spline data (8 bytes); under the Itanium C++ ABI (macOS, Linux) an entry
 * is a pointer to member function: { function address, this-adjustment },
 * 16 bytes. */
#define TAVISK_SPLINE_LIBRARY_HEAD_SIZE 8
#define TAVISK_SPLINE_LIBRARY_MIRROR_INDEX 45
#if defined(_WIN32)
#define TAVISK_SPLINE_LIBRARY_ENTRY_SIZE 8
#else
#define TAVISK_SPLINE_LIBRARY_ENTRY_SIZE 16
#endif
#define TAVISK_SPLINE_LIBRARY_MIRROR_OFFSET \
  (TAVISK_SPLINE_LIBRARY_HEAD_SIZE +        \
   TAVISK_SPLINE_LIBRARY_MIRROR_INDEX * TAVISK_SPLINE_LIBRARY_ENTRY_SIZE)

/* ---- opaque handles ----------------------------------------------------- */
typedef struct TaviskDocument TaviskDocument;
typedef struct TaviskObject TaviskObject;
typedef struct TaviskContainer TaviskContainer;
typedef struct TaviskCustomData TaviskCustomData;   /* held by a container */
typedef struct TaviskObjectArray TaviskObjectArray;
typedef struct TaviskLinkTranslator TaviskLinkTranslator;
typedef struct TaviskDialog TaviskDialog;
typedef struct TaviskUserArea TaviskUserArea;
typedef struct TaviskBitmap TaviskBitmap;
typedef struct TaviskResource TaviskResource;

/* ---- plain data ---------------------------------------------------------- */
typedef struct TaviskVector {
  double x, y, z;
} TaviskVector;

/* off + p.x*v1 + p.y*v2 + p.z*v3 */
typedef struct TaviskMatrix {
  TaviskVector off, v1, v2, v3;
} TaviskMatrix;

/* A receiver for text results: the host calls write once with the whole
 * text; the SDK copies it.  write answers false when it could not keep it. */
typedef struct TaviskTextSink {
  void* user;
  int32_t (*write)(void* user, const char* text, size_t length);
} TaviskTextSink;

/* Display-colour properties of an object. */
typedef struct TaviskColorProperties {
  int32_t use_color; /* 0 off, 1 automatic, 2 always, 3 layer */
  TaviskVector color;
  int32_t xray;
} TaviskColorProperties;

/* Data of object message 1 (points changed). */
typedef struct TaviskPointsChanged {
  int32_t old_count;
  int32_t new_count;
  const void* map; /* stays NULL */
  uint32_t flags;  /* 1 as initialised */
} TaviskPointsChanged;

/* Record of a modelling command.  The host may leave an object array of
 * results in result; the SDK frees it with the record. */
typedef struct TaviskModelingRecord {
  TaviskDocument* doc;
  TaviskObject* op;
  int32_t mode;
  int32_t flags;
  TaviskContainer* settings;
  TaviskObjectArray* result;
} TaviskModelingRecord;

/* ---- enumerations shared by both sides, one per kind ----------------------- */
/* Values pass the boundary as int32_t; these name them. */

/* c4d_main's actions (its first argument) and its answers. */
enum TaviskMainAction {
  TAVISK_MAIN_INITIALISE = 1,    /* p1: the host table, p3: the library's path */
  TAVISK_MAIN_START = 2,
  TAVISK_MAIN_END = 3,
  TAVISK_MAIN_QUERY_VERSION = 4,
  TAVISK_MAIN_MESSAGE = 6        /* p1: message id (low 32 bits), p2: data */
};
enum TaviskMainAnswer {
  TAVISK_MAIN_OK = 1,
  TAVISK_MAIN_FAILED = -1,       /* an unknown action, a refused message */
  TAVISK_MAIN_REFUSED = -3,      /* initialisation refused the host table */
  TAVISK_MAIN_ENTRY_VERSION = 5  /* the answer to TAVISK_MAIN_QUERY_VERSION */
};

/* Undo record types (documents.add_undo). */
enum TaviskUndoType { TAVISK_UNDO_CHANGE = 40, TAVISK_UNDO_NEWOBJ = 44 };

/* Clone flags (objects.clone). */
enum TaviskCopyFlags { TAVISK_COPY_NONE = 0, TAVISK_COPY_NO_HIERARCHY = 4 };

/* Dialog types (dialogs.open). */
enum TaviskDialogType { TAVISK_DLG_MODAL = 10, TAVISK_DLG_ASYNC = 20 };

/* Update events (commands.event_add). */
enum TaviskEvent { TAVISK_EVENT_FORCEREDRAW = 1 };

/* Message-box flags (commands.message_box); they combine. */
enum TaviskMessageBoxFlags { TAVISK_GEMB_OK = 0, TAVISK_GEMB_ICONEXCLAMATION = 48 };

/* Plug-in types (commands.register_command). */
enum TaviskPluginType { TAVISK_PLUGIN_COMMAND = 4 };

/* Answers of bitmaps.load. */
enum TaviskImageResult {
  TAVISK_IMAGE_OK = 1,
  TAVISK_IMAGE_NOTEXISTING = -1,
  TAVISK_IMAGE_WRONGTYPE = 2,
  TAVISK_IMAGE_OUTOFMEMORY = 3,
  TAVISK_IMAGE_FILEERROR = 4
};

/* Bits of a command's state (TaviskCommandEntries.query_state). */
enum TaviskCommandState { TAVISK_COMMAND_STATE_ENABLED = 0x40000000 };

/* Kinds of parameter container values (containers.value_kind). */
enum TaviskValueKind {
  TAVISK_VALUE_NONE = 0,
  TAVISK_VALUE_INT32 = 1,
  TAVISK_VALUE_FLOAT = 2,
  TAVISK_VALUE_BOOL = 3,
  TAVISK_VALUE_VECTOR = 4,
  TAVISK_VALUE_STRING = 5,
  TAVISK_VALUE_CUSTOM = 6
};

/* Tag data types (objects.tag_data_count, objects.tag_data_writable). */
enum TaviskTagType {
  TAVISK_TAG_POINTS = 5600,
  TAVISK_TAG_POLYGONS = 5604,
  TAVISK_TAG_TANGENTS = 5617
};

/* Object type identifiers (objects.get_type, objects.is_instance_of). */
enum TaviskObjectType {
  TAVISK_OBJECT_POLYGON = 5100,             /* polygon object (a point object) */
  TAVISK_OBJECT_SPLINE = 5101,              /* spline (a point object) */
  TAVISK_OBJECT_LIGHT = 5102,
  TAVISK_OBJECT_CAMERA = 5103,
  TAVISK_OBJECT_FFD = 5108,                 /* free-form deformation lattice (a point object) */
  TAVISK_OBJECT_EMITTER = 5109,             /* particle emitter */
  TAVISK_OBJECT_ATTRACTOR = 5111,
  TAVISK_OBJECT_DEFLECTOR = 5112,
  TAVISK_OBJECT_DESTRUCTOR = 5113,
  TAVISK_OBJECT_FRICTION = 5114,
  TAVISK_OBJECT_GRAVITY = 5115,
  TAVISK_OBJECT_EXTRUDE = 5116,
  TAVISK_OBJECT_LATHE = 5117,
  TAVISK_OBJECT_SWEEP = 5118,
  TAVISK_OBJECT_WIND = 5119,
  TAVISK_OBJECT_BEND = 5128,
  TAVISK_OBJECT_SHEAR = 5131,
  TAVISK_OBJECT_TAPER = 5133,
  TAVISK_OBJECT_TWIST = 5134,
  TAVISK_OBJECT_NULL = 5140,
  TAVISK_OBJECT_WRAP = 5143,
  TAVISK_OBJECT_EXPLOSION = 5145,
  TAVISK_OBJECT_SHATTER = 5146,
  TAVISK_OBJECT_MELT = 5147,
  TAVISK_OBJECT_SPHERIFY = 5148,
  TAVISK_OBJECT_WIND_DEFORMER = 5149,
  TAVISK_OBJECT_ARRAY = 5150,
  TAVISK_OBJECT_POINT = 5156,               /* the base type of point objects */
  TAVISK_OBJECT_CUBE = 5159,
  TAVISK_OBJECT_SPHERE = 5160,
  TAVISK_OBJECT_PLATONIC = 5161,
  TAVISK_OBJECT_CONE = 5162,
  TAVISK_OBJECT_TORUS = 5163,
  TAVISK_OBJECT_DISC = 5164,
  TAVISK_OBJECT_TUBE = 5165,
  TAVISK_OBJECT_FIGURE = 5166,
  TAVISK_OBJECT_PYRAMID = 5167,
  TAVISK_OBJECT_PLANE = 5168,
  TAVISK_OBJECT_LANDSCAPE = 5169,
  TAVISK_OBJECT_CYLINDER = 5170,
  TAVISK_OBJECT_CAPSULE = 5171,
  TAVISK_OBJECT_OIL_TANK = 5172,
  TAVISK_OBJECT_RELIEF = 5173,
  TAVISK_OBJECT_SINGLE_POLYGON = 5174,
  TAVISK_OBJECT_SPLINE_PROFILE = 5175,
  TAVISK_OBJECT_SPLINE_FLOWER = 5176,
  TAVISK_OBJECT_SPLINE_FORMULA = 5177,
  TAVISK_OBJECT_SPLINE_TEXT = 5178,
  TAVISK_OBJECT_SPLINE_NSIDE = 5179,
  TAVISK_OBJECT_SPLINE_4SIDE = 5180,
  TAVISK_OBJECT_SPLINE_CIRCLE = 5181,
  TAVISK_OBJECT_SPLINE_ARC = 5182,
  TAVISK_OBJECT_SPLINE_CISSOID = 5183,
  TAVISK_OBJECT_SPLINE_CYCLOID = 5184,
  TAVISK_OBJECT_SPLINE_HELIX = 5185,
  TAVISK_OBJECT_SPLINE_RECTANGLE = 5186,
  TAVISK_OBJECT_SPLINE_STAR = 5187,
  TAVISK_OBJECT_SPLINE_COGWHEEL = 5188,
  TAVISK_OBJECT_SPLINE_CONTOUR = 5189
};

/* Bits of an object's information word (objects.get_info). */
enum TaviskObjectInfo { TAVISK_OBJECT_INFO_SPLINE = 0x80 };

/* Messages to objects (objects.message). */
enum TaviskObjectMessage {
  TAVISK_MSG_POINTS_CHANGED = 1, /* data: TaviskPointsChanged* */
  TAVISK_MSG_UPDATE = 5,
  TAVISK_MSG_CHANGE = 7
};

/* Modelling commands (commands.modeling_command). */
enum TaviskModelingCommand { TAVISK_MCOMMAND_REVERSENORMALS = 217 };

/* Messages from the host to a dialog (TaviskDialogCallbacks.dispatch). */
enum TaviskDialogMessage {
  TAVISK_DLGMSG_BUILD_LAYOUT = 1,   /* answer: Bool */
  TAVISK_DLGMSG_LOAD_VALUES = 2,    /* answer: Bool */
  TAVISK_DLGMSG_CORE_MESSAGE = 3,   /* id: core message id */
  TAVISK_DLGMSG_COMMAND = 4,        /* id: gadget or menu item; answer: Bool */
  TAVISK_DLGMSG_VETO_CLOSE = 5,     /* answer: Bool, true refuses */
  TAVISK_DLGMSG_TIMER = 6,
  TAVISK_DLGMSG_DESTROYED = 7       /* the window is gone */
};

/* Messages from the host to a user area (TaviskUserAreaCallbacks.dispatch). */
enum TaviskUserAreaMessageKind {
  TAVISK_UAMSG_INIT = 1,            /* answer: Bool */
  TAVISK_UAMSG_LOAD_VALUES = 2,
  TAVISK_UAMSG_MINIMUM_SIZE = 3,    /* answer: Bool; writes width, height */
  TAVISK_UAMSG_RESIZED = 4,         /* x1,y1 = new width, height */
  TAVISK_UAMSG_PAINT = 5,           /* x1,y1,x2,y2 = region */
  TAVISK_UAMSG_INPUT = 6,
  TAVISK_UAMSG_CORE_MESSAGE = 7,
  TAVISK_UAMSG_TIMER = 8
};

/* ---- callbacks into the plug-in ------------------------------------------ */
/* A message to a dialog: kind is TAVISK_DLGMSG_*, id the gadget or message
 * identifier, value an extra integer (0 when unused). */
typedef struct TaviskDialogCallbacks {
  int32_t (*dispatch)(void* user, int32_t kind, int32_t id, int32_t value);
} TaviskDialogCallbacks;

typedef struct TaviskUserAreaMessage {
  int32_t x1, y1, x2, y2;
  int32_t width, height; /* out, for TAVISK_UAMSG_MINIMUM_SIZE */
} TaviskUserAreaMessage;

typedef struct TaviskUserAreaCallbacks {
  int32_t (*dispatch)(void* user, int32_t kind, TaviskUserAreaMessage* msg);
} TaviskUserAreaCallbacks;

/* The entries through which the host calls a registered command object. */
typedef struct TaviskCommandEntries {
  int32_t (*run)(void* object, TaviskDocument* doc);
  int32_t (*run_sub)(void* object, TaviskDocument* doc, int32_t sub_id);
  int32_t (*run_option)(void* object, TaviskDocument* doc);
  int32_t (*query_state)(void* object, TaviskDocument* doc);
  int32_t (*fill_sub_menu)(void* object, TaviskDocument* doc);
  int32_t (*restore_layout)(void* object, int32_t sub_id);
  /* writes the script label through sink; answers Bool */
  int32_t (*script_label)(void* object, TaviskTextSink sink);
  int32_t (*message)(void* object, TaviskDocument* doc, int32_t id);
  /* destroys the object and returns its memory to the SDK's allocator */
  void (*destroy)(void* object);
} TaviskCommandEntries;

/* The SDK's registration record of a command. */
typedef struct TaviskCommandRecord {
  int32_t info;
  void* object;
  const char* help;
  size_t help_length;
  TaviskBitmap* icon; /* may be NULL; the host copies what it keeps */
  double icon_pixel_ratio;
  TaviskCommandEntries entries;
} TaviskCommandRecord;

/* ---- the sub-tables -------------------------------------------------------- */
/* Each sub-table opens with its size in bytes, so that a table grown later
 * can be told from an older, shorter one: the SDK uses a sub-table only when
 * its size covers every entry the SDK knows, and takes a shorter one as
 * missing. */
typedef struct TaviskMemoryTable {
  uint32_t size; /* sizeof(TaviskMemoryTable) as the host built it */
  /* a block of size bytes, zero-filled, tagged with its request's source
   * location; NULL when none can be had */
  void* (*allocate)(size_t size, const char* file, int32_t line);
  void (*release)(void* block);
} TaviskMemoryTable;

typedef struct TaviskConsoleTable {
  uint32_t size; /* sizeof(TaviskConsoleTable) as the host built it */
  void (*print)(const char* text, size_t length); /* one line */
} TaviskConsoleTable;

typedef struct TaviskDocumentTable {
  uint32_t size; /* sizeof(TaviskDocumentTable) as the host built it */
  TaviskDocument* (*active)(void);
  /* fills array with the selected objects; answers Bool */
  int32_t (*get_active_objects)(TaviskDocument* doc, TaviskObjectArray* array, int32_t flags);
  TaviskObject* (*get_first_object)(TaviskDocument* doc);
  /* parent and pred may be NULL; check_names renames a taken name */
  int32_t (*insert_object)(TaviskDocument* doc, TaviskObject* op, TaviskObject* parent,
                           TaviskObject* pred, int32_t check_names);
  int32_t (*set_active_object)(TaviskDocument* doc, TaviskObject* op, int32_t mode);
  int32_t (*start_undo)(TaviskDocument* doc);
  int32_t (*end_undo)(TaviskDocument* doc);
  int32_t (*add_undo)(TaviskDocument* doc, int32_t type, TaviskObject* op);
} TaviskDocumentTable;

typedef struct TaviskObjectTable {
  uint32_t size; /* sizeof(TaviskObjectTable) as the host built it */
  int32_t (*get_type)(TaviskObject* op);
  int32_t (*is_instance_of)(TaviskObject* op, int32_t type);
  uint32_t (*get_info)(TaviskObject* op);
  int32_t (*get_name)(TaviskObject* op, TaviskTextSink sink);
  int32_t (*set_name)(TaviskObject* op, const char* name, size_t length);
  int32_t (*get_matrix)(TaviskObject* op, TaviskMatrix* out); /* local */
  int32_t (*set_matrix)(TaviskObject* op, const TaviskMatrix* m);
  int32_t (*get_position)(TaviskObject* op, TaviskVector* out);
  int32_t (*set_position)(TaviskObject* op, const TaviskVector* v);
  TaviskObject* (*get_up)(TaviskObject* op);
  TaviskObject* (*get_down)(TaviskObject* op);
  TaviskObject* (*get_next)(TaviskObject* op);
  TaviskObject* (*get_pred)(TaviskObject* op);
  /* a new container holding a copy of the object's parameters; the caller
   * releases it with containers.release */
  TaviskContainer* (*get_data)(TaviskObject* op);
  /* copies the container's values into the object; add keeps values that
   * the container lacks */
  int32_t (*set_data)(TaviskObject* op, const TaviskContainer* bc, int32_t add);
  int32_t (*tag_data_count)(TaviskObject* op, int32_t tag_type);
  void* (*tag_data_writable)(TaviskObject* op, int32_t tag_type, int32_t index);
  int32_t (*set_color_properties)(TaviskObject* op, const TaviskColorProperties* props);
  int32_t (*get_color_properties)(TaviskObject* op, TaviskColorProperties* out);
  /* a clone that belongs to no document; NULL on failure */
  TaviskObject* (*clone)(TaviskObject* op, int32_t copy_flags, TaviskLinkTranslator* trans);
  /* data: TaviskPointsChanged* for message 1, NULL otherwise */
  int32_t (*message)(TaviskObject* op, int32_t id, void* data);
} TaviskObjectTable;

typedef struct TaviskContainerTable {
  uint32_t size; /* sizeof(TaviskContainerTable) as the host built it */
  TaviskContainer* (*create)(void);
  TaviskContainer* (*copy)(const TaviskContainer* bc);
  void (*release)(TaviskContainer* bc);
  int32_t (*value_kind)(const TaviskContainer* bc, int32_t id); /* TAVISK_VALUE_* */
  int32_t (*get_int32)(const TaviskContainer* bc, int32_t id, int32_t def);
  double (*get_float)(const TaviskContainer* bc, int32_t id, double def);
  int32_t (*get_bool)(const TaviskContainer* bc, int32_t id, int32_t def);
  TaviskVector (*get_vector)(const TaviskContainer* bc, int32_t id, TaviskVector def);
  /* answers false (and writes nothing) when the value is absent */
  int32_t (*get_string)(const TaviskContainer* bc, int32_t id, TaviskTextSink sink);
  void (*set_int32)(TaviskContainer* bc, int32_t id, int32_t v);
  void (*set_float)(TaviskContainer* bc, int32_t id, double v);
  void (*set_bool)(TaviskContainer* bc, int32_t id, int32_t v);
  void (*set_vector)(TaviskContainer* bc, int32_t id, TaviskVector v);
  void (*set_string)(TaviskContainer* bc, int32_t id, const char* text, size_t length);
  /* the custom-data value of the given data type held in this container,
   * writable in place; NULL when absent or of another type */
  TaviskCustomData* (*get_custom_writable)(TaviskContainer* bc, int32_t id, int32_t data_type);
} TaviskContainerTable;

typedef struct TaviskObjectArrayTable {
  uint32_t size; /* sizeof(TaviskObjectArrayTable) as the host built it */
  TaviskObjectArray* (*allocate)(void);
  void (*release)(TaviskObjectArray* array);
  int32_t (*count)(const TaviskObjectArray* array);
  TaviskObject* (*get)(const TaviskObjectArray* array, int32_t index);
} TaviskObjectArrayTable;

typedef struct TaviskLinkTranslatorTable {
  uint32_t size; /* sizeof(TaviskLinkTranslatorTable) as the host built it */
  TaviskLinkTranslator* (*allocate)(void);
  void (*release)(TaviskLinkTranslator* trans);
  int32_t (*init)(TaviskLinkTranslator* trans, TaviskDocument* doc);
  void (*translate)(TaviskLinkTranslator* trans, int32_t relink);
} TaviskLinkTranslatorTable;

typedef struct TaviskCommandTable {
  uint32_t size; /* sizeof(TaviskCommandTable) as the host built it */
  int32_t (*register_command)(int32_t plugin_type, int32_t sdk_api_version, int32_t id,
                              const char* name, size_t name_length,
                              const TaviskCommandRecord* record);
  /* runs a host command */
  void (*call_command)(int32_t id, int32_t sub_id);
  /* posts an update event */
  void (*event_add)(int32_t event);
  /* answers Bool; may leave a result array in record->result */
  int32_t (*modeling_command)(int32_t command, TaviskModelingRecord* record);
  /* shows a message box; answers the button pressed */
  int32_t (*message_box)(const char* text, size_t length, int32_t flags);
  /* opens a file with the application the system associates with it */
  int32_t (*open_file_default)(const char* path, size_t length);
  /* the table of a host library, NULL when the host has none by that id */
  const void* (*find_library)(int32_t id);
} TaviskCommandTable;

typedef struct TaviskResourceTable {
  uint32_t size; /* sizeof(TaviskResourceTable) as the host built it */
  /* a resource object for the folder at path; NULL on failure */
  TaviskResource* (*create)(const char* path, size_t length, int32_t flag);
  void (*release)(TaviskResource* res);
} TaviskResourceTable;

typedef struct TaviskDialogTable {
  uint32_t size; /* sizeof(TaviskDialogTable) as the host built it */
  TaviskDialog* (*create)(const TaviskDialogCallbacks* callbacks, void* user);
  void (*release)(TaviskDialog* dlg);
  void (*set_ids)(TaviskDialog* dlg, int32_t plugin_id, int32_t sub_id);
  /* modal: returns when the dialog has closed */
  int32_t (*open)(TaviskDialog* dlg, int32_t dlg_type, int32_t plugin_id, int32_t x,
                  int32_t y, int32_t width, int32_t height, int32_t sub_id, int32_t flags);
  int32_t (*close)(TaviskDialog* dlg);
  int32_t (*is_open)(TaviskDialog* dlg);
  int32_t (*load_description)(TaviskDialog* dlg, TaviskResource* res, int32_t id, int32_t flags);
  int32_t (*set_int32)(TaviskDialog* dlg, int32_t id, int32_t value, int32_t min, int32_t max,
                       int32_t step, int32_t tristate);
  int32_t (*set_bool)(TaviskDialog* dlg, int32_t id, int32_t value, int32_t tristate);
  int32_t (*set_string)(TaviskDialog* dlg, int32_t id, const char* text, size_t length,
                        int32_t tristate, int32_t flags);
  int32_t (*set_color)(TaviskDialog* dlg, int32_t id, TaviskVector color, double brightness,
                       double max_brightness, int32_t flags);
  int32_t (*get_int32)(TaviskDialog* dlg, int32_t id, int32_t* out);
  int32_t (*get_bool)(TaviskDialog* dlg, int32_t id, int32_t* out);
  int32_t (*get_string)(TaviskDialog* dlg, int32_t id, TaviskTextSink sink);
  int32_t (*get_color)(TaviskDialog* dlg, int32_t id, TaviskVector* color, double* brightness);
  int32_t (*enable)(TaviskDialog* dlg, int32_t id, int32_t enabled);
  int32_t (*menu_flush_all)(TaviskDialog* dlg);
  int32_t (*menu_sub_begin)(TaviskDialog* dlg, const char* title, size_t length);
  int32_t (*menu_add_item)(TaviskDialog* dlg, int32_t id, const char* text, size_t length);
  int32_t (*menu_sub_end)(TaviskDialog* dlg);
  int32_t (*menu_finished)(TaviskDialog* dlg);
  int32_t (*choice_clear)(TaviskDialog* dlg, int32_t id);
  int32_t (*choice_add)(TaviskDialog* dlg, int32_t id, int32_t entry, const char* text,
                        size_t length);
  /* attaches a user area to a user-area gadget of the open window; the
   * handle belongs to the caller, who releases it */
  TaviskUserArea* (*attach_user_area)(TaviskDialog* dlg, int32_t gadget,
                                      const TaviskUserAreaCallbacks* callbacks, void* user,
                                      int32_t flags);
} TaviskDialogTable;

typedef struct TaviskUserAreaTable {
  uint32_t size; /* sizeof(TaviskUserAreaTable) as the host built it */
  void (*release)(TaviskUserArea* area);
  int32_t (*width)(TaviskUserArea* area);
  int32_t (*height)(TaviskUserArea* area);
  /* scales the source rectangle of bmp onto the destination rectangle */
  int32_t (*draw_bitmap)(TaviskUserArea* area, TaviskBitmap* bmp, int32_t dx, int32_t dy,
                         int32_t dw, int32_t dh, int32_t sx, int32_t sy, int32_t sw,
                         int32_t sh, int32_t mode);
  /* fills a rectangle with a colour (r, g, b in 0..1) */
  int32_t (*fill_rect)(TaviskUserArea* area, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       TaviskVector color);
  int32_t (*redraw)(TaviskUserArea* area);
} TaviskUserAreaTable;

typedef struct TaviskBitmapTable {
  uint32_t size; /* sizeof(TaviskBitmapTable) as the host built it */
  TaviskBitmap* (*allocate)(void);
  void (*release)(TaviskBitmap* bmp);
  /* loads an image file into bmp, replacing its content: TAVISK_IMAGE_* */
  int32_t (*load)(TaviskBitmap* bmp, const char* path, size_t length, int32_t frame);
  int32_t (*width)(const TaviskBitmap* bmp);
  int32_t (*height)(const TaviskBitmap* bmp);
} TaviskBitmapTable;

typedef struct TaviskHostTable {
  int32_t api_version; /* TAVISK_HOST_API_VERSION */
  uint32_t size;       /* sizeof(TaviskHostTable) as the host built it */
  const TaviskMemoryTable* memory;
  const TaviskConsoleTable* console;
  const TaviskDocumentTable* documents;
  const TaviskObjectTable* objects;
  const TaviskContainerTable* containers;
  const TaviskObjectArrayTable* object_arrays;
  const TaviskLinkTranslatorTable* link_translators;
  const TaviskCommandTable* commands;
  const TaviskResourceTable* resources;
  const TaviskDialogTable* dialogs;
  const TaviskUserAreaTable* user_areas;
  const TaviskBitmapTable* bitmaps;
} TaviskHostTable;

/* ---- what the plug-in exports -------------------------------------------- */
/* c4d_main(action, p1, p2, p3), action a TaviskMainAction:
 *   INITIALISE: p1 = const TaviskHostTable*, p3 = const char* (NUL-terminated
 *      UTF-8 path of the plug-in's library file); answers OK, or REFUSED
 *   START: answers OK or 0
 *   END: answers OK
 *   QUERY_VERSION: answers ENTRY_VERSION
 *   MESSAGE: message p1 (low 32 bits), data p2; answers OK or FAILED
 *   else FAILED */
typedef intptr_t (*TaviskMainFunction)(int32_t action, void* p1, void* p2, void* p3);

/* The module system's record of one source file of a module. */
typedef struct TaviskSourceRecord {
  const char* file;
} TaviskSourceRecord;

/* The module's registration list. */
typedef struct TaviskModuleInfo {
  const char* identity;                   /* reverse-domain, ends ".tavisk" */
  const char* const* dependencies;        /* frameworks, in order */
  int32_t dependency_count;
  const TaviskSourceRecord* sources;      /* one record per source file */
  int32_t source_count;
} TaviskModuleInfo;

/* The host's resolver: answers the address of a service by name, or NULL. */
typedef void* (*TaviskResolver)(const char* name);

/* The type of the exported data g_maxon. */
typedef struct TaviskModuleRecord {
  uint32_t version[2];            /* TAVISK_MODULE_VERSION twice */
  const TaviskModuleInfo* module; /* the registration list */
  TaviskResolver resolver;        /* installed by the host before action 1 */
} TaviskModuleRecord;

/* The type of the exported data g_CpuYieldDelegate. */
typedef struct TaviskCpuYieldDelegate {
  void (*yield)(void* user);
  void* user;
} TaviskCpuYieldDelegate;

#ifdef __cplusplus
}
#endif

#endif /* TAVISK_HOST_ABI_H */
