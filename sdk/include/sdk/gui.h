// gui.h - dialogs, user areas, bitmaps and resources.  GeDialog owns the
// host's dialog object and turns the host's dialog messages into its virtual
// operations; GeUserArea does the same for a user-area gadget.
#pragma once

#include "sdk/base.h"

struct TaviskDialog;
struct TaviskUserArea;
struct TaviskBitmap;
struct TaviskResource;

namespace sdk {

class GeDialog;

// A host bitmap; a pointer to it is the host's handle.
class BaseBitmap {
 public:
  BaseBitmap() = delete;
  static BaseBitmap* Alloc();
  static void Free(BaseBitmap*& bmp);
  // Loads the image file into this bitmap, replacing its content.
  IMAGERESULT Init(const Filename& name, Int32 frame = -1, Bool* ismovie = nullptr);
  Int32 GetBw() const;
  Int32 GetBh() const;
};

// A bitmap loaded from the plug-in's resource folder for an icon: kept only
// when the load answered IMAGERESULT::OK.
class ResourceBitmap {
 public:
  ResourceBitmap(const String& name, Float pixel_ratio);
  ResourceBitmap(const ResourceBitmap&) = delete;
  ResourceBitmap& operator=(const ResourceBitmap&) = delete;
  ~ResourceBitmap() { Free(); }
  BaseBitmap* Get() const { return bitmap_; }
  Float PixelRatio() const { return ratio_; }
  void Free();

 private:
  BaseBitmap* bitmap_ = nullptr;
  Float ratio_ = 1.0;
};

// A resource object for a folder of dialog descriptions.
class GeResource {
 public:
  GeResource() = default;
  GeResource(const GeResource&) = delete;
  GeResource& operator=(const GeResource&) = delete;
  ~GeResource() { Free(); }
  Bool Init(const Filename& folder, Bool flag);
  void Free();
  ::TaviskResource* Handle() const { return handle_; }

 private:
  ::TaviskResource* handle_ = nullptr;
};

// A message from the host to a dialog or user area, as the base classes'
// dispatch receives it.
struct GuiMessage {
  Int32 kind = 0;  // TAVISK_DLGMSG_* or TAVISK_UAMSG_*
  Int32 id = 0;
  Int32 value = 0;
  Int32 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

class GeUserArea {
 public:
  GeUserArea() = default;
  GeUserArea(const GeUserArea&) = delete;
  GeUserArea& operator=(const GeUserArea&) = delete;
  virtual ~GeUserArea();

  virtual Bool InitArea() { return true; }
  virtual Bool LoadAreaValues() { return true; }
  virtual Bool MinimumSize(Int32& w, Int32& h) { (void)w; (void)h; return false; }
  virtual void OnResized(Int32 w, Int32 h) { (void)w; (void)h; }
  // Fills the region with the dialog background colour.
  virtual void PaintArea(Int32 x1, Int32 y1, Int32 x2, Int32 y2);
  // The host's draw request; by default paints through PaintArea.
  virtual void PaintRequest(Int32 x1, Int32 y1, Int32 x2, Int32 y2, const GuiMessage& msg);
  virtual Bool OnInputEvent(const GuiMessage& msg) { (void)msg; return false; }
  virtual Bool OnCoreMessage(Int32 id, const GuiMessage& msg) { (void)id; (void)msg; return true; }
  virtual void OnTimer(const GuiMessage& msg) { (void)msg; }
  // Turns a host message into the operations above; answers the result.
  virtual Int32 DispatchHostMessage(const GuiMessage& msg, Int32& width, Int32& height);

  Int32 GetWidth() const;
  Int32 GetHeight() const;
  void DrawBitmap(BaseBitmap* bmp, Int32 dx, Int32 dy, Int32 dw, Int32 dh, Int32 sx, Int32 sy,
                  Int32 sw, Int32 sh, Int32 mode);
  void Redraw();

  ::TaviskUserArea* Handle() const { return handle_; }

 private:
  friend class GeDialog;
  // Gives the host handle back, if there is one; the area is detached then.
  void ReleaseHandle();
  ::TaviskUserArea* handle_ = nullptr;
  GeDialog* dialog_ = nullptr;
};

class GeDialog {
 public:
  GeDialog();  // creates the host's dialog object; none when the host refuses
  GeDialog(const GeDialog&) = delete;
  GeDialog& operator=(const GeDialog&) = delete;
  virtual ~GeDialog();

  virtual Bool BuildLayout() { return true; }
  virtual Bool LoadGadgetValues() { return true; }
  virtual Bool OnCoreMessage(Int32 id, const GuiMessage& msg) { (void)id; (void)msg; return true; }
  virtual Bool OnGadgetCommand(Int32 id, const GuiMessage& msg) { (void)id; (void)msg; return false; }
  // True refuses to close.
  virtual Bool VetoClose() { return false; }
  virtual Bool OnTimer(const GuiMessage& msg) { (void)msg; return true; }
  virtual void OnWindowDestroyed() {}
  // Turns a host message into the operations above; answers the result.
  virtual Int32 DispatchHostMessage(const GuiMessage& msg);

  // Non-modal or modal opening under a plug-in identifier.
  Bool Open(DLG_TYPE type, Int32 plugin_id, Int32 x = -1, Int32 y = -1, Int32 w = 0, Int32 h = 0,
            Int32 sub_id = 0, OPENDIALOGFLAGS flags = OPENDIALOGFLAGS::NONE);
  Bool Close();
  Bool IsOpen() const;
  Bool HasHostDialog() const { return handle_ != nullptr; }

  Bool LoadDialogResource(Int32 id, GeResource* res, Int32 flags);

  Bool SetInt32(Int32 id, Int32 value, Int32 min = -2147483647 - 1, Int32 max = 2147483647,
                Int32 step = 1, Bool tristate = false);
  Bool SetBool(Int32 id, Bool value, Bool tristate = false);
  Bool SetString(Int32 id, const String& text, Bool tristate = false, Int32 flags = 0);
  Bool SetColorField(Int32 id, const Vector& color, Float brightness, Float max_brightness,
                     Int32 flags);
  Bool GetInt32(Int32 id, Int32& value) const;
  Bool GetBool(Int32 id, Bool& value) const;
  Bool GetString(Int32 id, String& value) const;
  Bool GetColorField(Int32 id, Vector& color, Float& brightness) const;
  Bool Enable(Int32 id, Bool enabled);

  Bool MenuFlushAll();
  Bool MenuSubBegin(const String& title);
  Bool MenuAddString(Int32 id, const String& text);
  Bool MenuSubEnd();
  Bool MenuFinished();

  Bool FreeChildren(Int32 id);
  Bool AddChild(Int32 id, Int32 entry, const String& text);

  Bool AttachUserArea(GeUserArea& area, Int32 id, USERAREAFLAGS flags);

  ::TaviskDialog* Handle() const { return handle_; }

 private:
  ::TaviskDialog* handle_ = nullptr;
};

class GeModalDialog : public GeDialog {
 public:
  GeModalDialog() = default;
  ~GeModalDialog() override = default;

  // Opens the dialog modally; answers true only when the host opened it and
  // the stored result is true when it closed.
  Bool Open(Int32 x = -1, Int32 y = -1, Int32 w = 0, Int32 h = 0, Bool resizable = false);
  // Stores the result and asks the host to close the dialog.
  Bool Close(Bool result);
  Bool GetResult() const { return result_; }

  // Calls OnGadgetCommand, then closes on gadget 1 (true) and 2 (false).
  Int32 DispatchHostMessage(const GuiMessage& msg) override;

 private:
  Bool result_ = false;
};

}  // namespace sdk
