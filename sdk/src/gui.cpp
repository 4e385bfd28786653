// gui.cpp - dialogs, modal dialogs and user areas.  Each SDK object owns its
// host object and hands the host a static dispatch callback with itself as
// user data; the callback turns each host message into the matching virtual
// operation.  A dialog whose host object could not be made fails every call
// at once, without asking the host.
#include "sdk/gui.h"

#include "host_access.h"

namespace sdk {
namespace {

// The background that the base user area paints: the dialogs' grey.
constexpr TaviskVector kAreaBackground{0.2, 0.2, 0.2};

// The void pointer must be the GeDialog pointer that the constructor gave to create, since it is
// cast back to exactly that type.
int32_t DispatchToDialog(void* user, int32_t kind, int32_t id, int32_t value) {
  if (user == nullptr) return 0;
  GuiMessage msg;
  msg.kind = kind;
  msg.id = id;
  msg.value = value;
  return static_cast<GeDialog*>(user)->DispatchHostMessage(msg);
}

int32_t DispatchToUserArea(void* user, int32_t kind, TaviskUserAreaMessage* host_msg) {
  if (user == nullptr) return 0;
  GuiMessage msg;
  msg.kind = kind;
  if (host_msg != nullptr) {
    msg.x1 = host_msg->x1;
    msg.y1 = host_msg->y1;
    msg.x2 = host_msg->x2;
    msg.y2 = host_msg->y2;
  }
  // Both sizes start at 0 and are copied back for the minimum-size message alone, whatever the
  // area answered; for other kinds the host's width and height fields stay as they were.
  Int32 width = 0;
  Int32 height = 0;
  const Int32 answer = static_cast<GeUserArea*>(user)->DispatchHostMessage(msg, width, height);
  if (host_msg != nullptr && kind == TAVISK_UAMSG_MINIMUM_SIZE) {
    host_msg->width = width;
    host_msg->height = height;
  }
  return answer;
}

// Both callback tables have static lifetime, so the addresses given to the host stay valid however
// long a dialog or area lives.
constexpr TaviskDialogCallbacks kDialogCallbacks{&DispatchToDialog};
constexpr TaviskUserAreaCallbacks kUserAreaCallbacks{&DispatchToUserArea};

}  // namespace

// ---- GeUserArea ---------------------------------------------------------------
GeUserArea::~GeUserArea() { ReleaseHandle(); }

// Used by the destructor and before each new attachment. Clearing both pointers makes a second
// call harmless and puts the area back in its unattached state, where drawing does nothing and its
// size reads 0.
void GeUserArea::ReleaseHandle() {
  const TaviskUserAreaTable* areas = detail::UserAreas();
  if (areas != nullptr && handle_ != nullptr) areas->release(handle_);
  handle_ = nullptr;
  dialog_ = nullptr;
}

void GeUserArea::PaintArea(Int32 x1, Int32 y1, Int32 x2, Int32 y2) {
  const TaviskUserAreaTable* areas = detail::UserAreas();
  if (areas != nullptr && handle_ != nullptr) areas->fill_rect(handle_, x1, y1, x2, y2, kAreaBackground);
}

void GeUserArea::PaintRequest(Int32 x1, Int32 y1, Int32 x2, Int32 y2, const GuiMessage& msg) {
  (void)msg;
  // The default request paints just the rectangle it was given, so a class that replaces PaintArea
  // alone still gets its drawing called from here.
  PaintArea(x1, y1, x2, y2);
}

// Operations that return nothing are answered with 1, as handled; the others pass on their own
// answer, and an unknown kind gets 0. Width and height matter only to MinimumSize, whose values
// DispatchToUserArea copies back to the host.
Int32 GeUserArea::DispatchHostMessage(const GuiMessage& msg, Int32& width, Int32& height) {
  switch (msg.kind) {
    case TAVISK_UAMSG_INIT: return InitArea() ? 1 : 0;
    case TAVISK_UAMSG_LOAD_VALUES: return LoadAreaValues() ? 1 : 0;
    case TAVISK_UAMSG_MINIMUM_SIZE: return MinimumSize(width, height) ? 1 : 0;
    // Of the four coordinates, a resize uses only x1 and y1.
    case TAVISK_UAMSG_RESIZED: OnResized(msg.x1, msg.y1); return 1;
    case TAVISK_UAMSG_PAINT: PaintRequest(msg.x1, msg.y1, msg.x2, msg.y2, msg); return 1;
    case TAVISK_UAMSG_INPUT: return OnInputEvent(msg) ? 1 : 0;
    case TAVISK_UAMSG_CORE_MESSAGE: return OnCoreMessage(msg.id, msg) ? 1 : 0;
    case TAVISK_UAMSG_TIMER: OnTimer(msg); return 1;
    default: return 0;
  }
}

Int32 GeUserArea::GetWidth() const {
  const TaviskUserAreaTable* areas = detail::UserAreas();
  // An area that is not attached has no host object to ask, so its width is 0; GetHeight follows
  // the same rule.
  return areas == nullptr || handle_ == nullptr ? 0 : areas->width(handle_);
}

Int32 GeUserArea::GetHeight() const {
  const TaviskUserAreaTable* areas = detail::UserAreas();
  return areas == nullptr || handle_ == nullptr ? 0 : areas->height(handle_);
}

void GeUserArea::DrawBitmap(BaseBitmap* bmp, Int32 dx, Int32 dy, Int32 dw, Int32 dh, Int32 sx,
                            Int32 sy, Int32 sw, Int32 sh, Int32 mode) {
  const TaviskUserAreaTable* areas = detail::UserAreas();
  if (areas == nullptr || handle_ == nullptr) return;
  // The BaseBitmap pointer is itself the host's handle, so it is only converted, and ownership of
  // the bitmap does not change here. The d values describe the target rectangle and the s values
  // the source.
  areas->draw_bitmap(handle_, detail::HandleOf<TaviskBitmap>(bmp), dx, dy, dw, dh, sx, sy, sw, sh,
                     mode);
}

void GeUserArea::Redraw() {
  const TaviskUserAreaTable* areas = detail::UserAreas();
  if (areas != nullptr && handle_ != nullptr) areas->redraw(handle_);
}

// ---- GeDialog -------------------------------------------------------------------
GeDialog::GeDialog() {
  if (const TaviskDialogTable* dialogs = detail::Dialogs()) {
    // The host keeps this object's address as user data, so the dialog must not move while the
    // handle exists. The derived part is not built yet at this point: a message sent from inside
    // create would reach only the base class's operations.
    handle_ = dialogs->create(&kDialogCallbacks, this);
  }
}

GeDialog::~GeDialog() {
  const TaviskDialogTable* dialogs = detail::Dialogs();
  // The derived part is already destroyed here, so messages that the host sends during release can
  // no longer reach a derived class's operations. Anything such a class must do on closing has to
  // happen earlier.
  if (dialogs != nullptr && handle_ != nullptr) dialogs->release(handle_);
  handle_ = nullptr;
}

Int32 GeDialog::DispatchHostMessage(const GuiMessage& msg) {
  switch (msg.kind) {
    case TAVISK_DLGMSG_BUILD_LAYOUT: return BuildLayout() ? 1 : 0;
    case TAVISK_DLGMSG_LOAD_VALUES: return LoadGadgetValues() ? 1 : 0;
    case TAVISK_DLGMSG_CORE_MESSAGE: return OnCoreMessage(msg.id, msg) ? 1 : 0;
    case TAVISK_DLGMSG_COMMAND: return OnGadgetCommand(msg.id, msg) ? 1 : 0;
    // The answer 1 means that the dialog objects to being closed.
    case TAVISK_DLGMSG_VETO_CLOSE: return VetoClose() ? 1 : 0;
    case TAVISK_DLGMSG_TIMER: return OnTimer(msg) ? 1 : 0;
    // This operation has no result, so the message is always answered as handled.
    case TAVISK_DLGMSG_DESTROYED: OnWindowDestroyed(); return 1;
    default: return 0;
  }
}

// Every call below goes to the host only when there is a host dialog object.
namespace {

// Folds two conditions into one: a null result means that either the dialog has no host object or
// the host offers no dialog table. Callers therefore test a single pointer before using handle_.
const TaviskDialogTable* DialogsFor(const ::TaviskDialog* handle) {
  return handle == nullptr ? nullptr : detail::Dialogs();
}

}  // namespace

Bool GeDialog::Open(DLG_TYPE type, Int32 plugin_id, Int32 x, Int32 y, Int32 w, Int32 h,
                    Int32 sub_id, OPENDIALOGFLAGS flags) {
  const TaviskDialogTable* dialogs = DialogsFor(handle_);
  if (dialogs == nullptr) return false;
  // The ids are handed over before open, so they are already set if the host sends messages while
  // the window is being opened.
  dialogs->set_ids(handle_, plugin_id, sub_id);
  return dialogs->open(handle_, Int32(type), plugin_id, x, y, w, h, sub_id, Int32(flags)) != 0;
}

Bool GeDialog::Close() {
  const TaviskDialogTable* dialogs = DialogsFor(handle_);
  return dialogs != nullptr && dialogs->close(handle_) != 0;
}

Bool GeDialog::IsOpen() const {
  const TaviskDialogTable* dialogs = DialogsFor(handle_);
  return dialogs != nullptr && dialogs->is_open(handle_) != 0;
}

Bool GeDialog::LoadDialogResource(Int32 id, GeResource* res, Int32 flags) {
  const TaviskDialogTable* dialogs = DialogsFor(handle_);
  if (dialogs == nullptr) return false;
  // A null res is allowed and reaches the host as a null resource handle.
  return dialogs->load_description(handle_, res == nullptr ? nullptr : res->Handle(), id, flags) != 0;
}

Bool GeDialog::SetInt32(Int32 id, Int32 value, Int32 min, Int32 max, Int32 step, Bool tristate) {
  const TaviskDialogTable* dialogs = DialogsFor(handle_);
  return dialogs != nullptr &&
         dialogs->set_int32(handle_, id, value, min, max, step, tristate ? 1 : 0) != 0;
}

Bool GeDialog::SetBool(Int32 id, Bool value, Bool tristate) {
  const TaviskDialogTable* dialogs = DialogsFor(handle_);
  return dialogs != nullptr && dialogs->set_bool(handle_, id, value ? 1 : 0, tristate ? 1 : 0) != 0;
}

Bool GeDialog::SetString(Int32 id, const String& text, Bool tristate, Int32 flags) {
  const TaviskDialogTable* dialogs = DialogsFor(handle_);
  return dialogs != nullptr && dialogs->set_string(handle_, id, text.Data(), text.Length(),
                                                   tristate ? 1 : 0, flags) != 0;
}

Bool GeDialog::SetColorField(Int32 id, const Vector& color, Float brightness, Float max_brightness,
                             Int32 flags) {
  const TaviskDialogTable* dialogs = DialogsFor(handle_);
  // The components are copied unchanged as x, y, z, without scaling or clamping; brightness
  // travels beside them as a separate value.
  const TaviskVector host{color.x, color.y, color.z};
  return dialogs != nullptr &&
         dialogs->set_color(handle_, id, host, brightness, max_brightness, flags) != 0;
}

Bool GeDialog::GetInt32(Int32 id, Int32& value) const {
  const TaviskDialogTable* dialogs = DialogsFor(handle_);
  // The host writes straight into value, which stays untouched when there is no dialog to ask.
  return dialogs != nullptr && dialogs->get_int32(handle_, id, &value) != 0;
}

Bool GeDialog::GetBool(Int32 id, Bool& value) const {
  const TaviskDialogTable* dialogs = DialogsFor(handle_);
  if (dialogs == nullptr) return false;
  // The host works with an int32_t, so a local stands in for the Bool. It starts from the caller's
  // value, so a call that fails without writing leaves that value as it was; any nonzero number
  // reads as true.
  int32_t host = value ? 1 : 0;
  const Bool ok = dialogs->get_bool(handle_, id, &host) != 0;
  value = host != 0;
  return ok;
}

Bool GeDialog::GetString(Int32 id, String& value) const {
  const TaviskDialogTable* dialogs = DialogsFor(handle_);
  // The text arrives through the sink, which fills value during this call. A text that could not
  // be allocated leaves value empty and makes the sink answer 0 to the host.
  return dialogs != nullptr && dialogs->get_string(handle_, id, detail::SinkInto(value)) != 0;
}

Bool GeDialog::GetColorField(Int32 id, Vector& color, Float& brightness) const {
  const TaviskDialogTable* dialogs = DialogsFor(handle_);
  if (dialogs == nullptr) return false;
  // Starting from the caller's colour keeps it when the host fails without writing, because the
  // local is copied back in either case. Brightness has no such local and is written directly.
  TaviskVector host{color.x, color.y, color.z};
  const Bool ok = dialogs->get_color(handle_, id, &host, &brightness) != 0;
  color = Vector(host.x, host.y, host.z);
  return ok;
}

Bool GeDialog::Enable(Int32 id, Bool enabled) {
  const TaviskDialogTable* dialogs = DialogsFor(handle_);
  return dialogs != nullptr && dialogs->enable(handle_, id, enabled ? 1 : 0) != 0;
}

// The menu calls are forwarded one by one and no menu state is kept here, so matching each
// MenuSubBegin with a MenuSubEnd is up to the caller.
Bool GeDialog::MenuFlushAll() {
  const TaviskDialogTable* dialogs = DialogsFor(handle_);
  return dialogs != nullptr && dialogs->menu_flush_all(handle_) != 0;
}

Bool GeDialog::MenuSubBegin(const String& title) {
  const TaviskDialogTable* dialogs = DialogsFor(handle_);
  return dialogs != nullptr && dialogs->menu_sub_begin(handle_, title.Data(), title.Length()) != 0;
}

Bool GeDialog::MenuAddString(Int32 id, const String& text) {
  const TaviskDialogTable* dialogs = DialogsFor(handle_);
  return dialogs != nullptr &&
         dialogs->menu_add_item(handle_, id, text.Data(), text.Length()) != 0;
}

Bool GeDialog::MenuSubEnd() {
  const TaviskDialogTable* dialogs = DialogsFor(handle_);
  return dialogs != nullptr && dialogs->menu_sub_end(handle_) != 0;
}

Bool GeDialog::MenuFinished() {
  const TaviskDialogTable* dialogs = DialogsFor(handle_);
  return dialogs != nullptr && dialogs->menu_finished(handle_) != 0;
}

Bool GeDialog::FreeChildren(Int32 id) {
  const TaviskDialogTable* dialogs = DialogsFor(handle_);
  return dialogs != nullptr && dialogs->choice_clear(handle_, id) != 0;
}

// The first id names the gadget that holds the choices, and entry is the number of the new choice
// within it. FreeChildren empties the same list.
Bool GeDialog::AddChild(Int32 id, Int32 entry, const String& text) {
  const TaviskDialogTable* dialogs = DialogsFor(handle_);
  return dialogs != nullptr &&
         dialogs->choice_add(handle_, id, entry, text.Data(), text.Length()) != 0;
}

// Each layout attaches the area again, so the handle of an earlier layout is
// given back first.
Bool GeDialog::AttachUserArea(GeUserArea& area, Int32 id, USERAREAFLAGS flags) {
  const TaviskDialogTable* dialogs = DialogsFor(handle_);
  // This check comes before the release, so a dialog without a host object leaves an earlier
  // attachment of the area intact.
  if (dialogs == nullptr) return false;
  area.ReleaseHandle();
  // The area's address becomes the callback's user data, so the area must stay in place while
  // attached. Until this call returns, handle_ and dialog_ are null, and messages that arrive
  // during it see an unattached area.
  area.handle_ = dialogs->attach_user_area(handle_, id, &kUserAreaCallbacks, &area, Int32(flags));
  if (area.handle_ == nullptr) return false;
  area.dialog_ = this;
  return true;
}

// ---- GeModalDialog -----------------------------------------------------------------
Bool GeModalDialog::Open(Int32 x, Int32 y, Int32 w, Int32 h, Bool resizable) {
  (void)resizable;  // the host sizes modal windows from their description
  // Cleared first so that an earlier run's answer cannot leak into this one, and so that a window
  // closed without Close(true) gives false.
  result_ = false;
  const Bool opened = GeDialog::Open(DLG_TYPE::MODAL, 0, x, y, w, h);
  // The result is read once open has returned, by when a modal dialog has been closed. Gadget 1
  // leads to Close(true) and so to true here; gadget 2 leads to false, as does a window that
  // failed to open.
  return opened && result_;
}

Bool GeModalDialog::Close(Bool result) {
  // Stored before the host is asked to close, so the value is in place for whatever runs during or
  // after the closing.
  result_ = result;
  return GeDialog::Close();
}

Int32 GeModalDialog::DispatchHostMessage(const GuiMessage& msg) {
  if (msg.kind != TAVISK_DLGMSG_COMMAND) return GeDialog::DispatchHostMessage(msg);
  // The command handler runs first, while the dialog is still open and its gadgets can be read.
  // Its answer only goes back to the host: returning false for gadget 1 or 2 does not stop the
  // closing below, and a result it set itself is overwritten there.
  const Int32 answer = OnGadgetCommand(msg.id, msg) ? 1 : 0;
  if (msg.id == 1) Close(true);
  if (msg.id == 2) Close(false);
  return answer;
}

}  // namespace sdk
