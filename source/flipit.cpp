// flipit.cpp - the command's registration, the command object, and the options
// dialog: its layout (description, banner, menu, choices), its commands and
// enabling rules, and the options record that carries the options from one
// opening of the window to the next.
#include "flipit.h"

#include <array>
#include <climits>
#include <span>

#include "resources.h"

namespace tavisk {
namespace {

using sdk::GeResource;

constexpr char kCommandName[] = "Tavisk";
constexpr char kCommandHelp[] = "Mirrors objects across the selected axis";
constexpr char kCommandIcon[] = "mirror.tif";

// ---- menu and choices ---------------------------------------------------------
struct Entry {
  Int32 id;
  const char* text;
};

// The span only refers to its entries, so they must outlive the table; the constexpr arrays at
// namespace scope do.
struct SubMenu {
  const char* title;
  std::span<const Entry> items;
};

constexpr Entry kFileItems[] = {{menu::kCloseManager, "Close manager"}};
constexpr Entry kHelpItems[] = {{menu::kUsage, "Simple usage..."},
                                {menu::kManual, "Main help file (PDF)"},
                                {menu::kAbout, "About..."}};
constexpr SubMenu kMenus[] = {{"File", kFileItems}, {"Help", kHelpItems}};

struct Choice {
  Int32 gadget;
  std::span<const Entry> entries;
};

constexpr Entry kAxisEntries[] = {{kAxisX, "X"}, {kAxisY, "Y"}, {kAxisZ, "Z"}};
constexpr Entry kModeEntries[] = {{kModeMoveAndRotate, "Move and rotate object"},
                                  {kModeMoveOnly, "Move only"},
                                  {kModeRotateOnly, "Rotate only"},
                                  {kModeNone, "Do not move or rotate"}};
constexpr Entry kNamingEntries[] = {{kNameRenamePrimary, "Rename primary object only"},
                                    {kNameRenameAll, "Rename all duplicated objects"},
                                    {kNameKeep, "Do not rename duplicated objects"},
                                    {kNameByHost, "Let C4D handle object renaming"}};
constexpr Entry kColorEntries[] = {{kColorOff, "Off"},
                                   {kColorAutomatic, "Automatic"},
                                   {kColorAlways, "Always"},
                                   {kColorLayer, "Layer"}};
// An entry's id is also the value that its gadget reports and the record stores: choosing "Move
// only" puts 5051 into transformMode at the next PullSettings.
constexpr Choice kChoices[] = {{gadget::kAxis, kAxisEntries},
                               {gadget::kTransformMode, kModeEntries},
                               {gadget::kNaming, kNamingEntries},
                               {gadget::kColorMode, kColorEntries}};

// ---- the record's gadgets, in field order ----------------------------------------
struct IntField {
  Int32 gadget;
  Int32 MirrorSettings::*field;
};
// PushSettings and PullSettings both walk this table, so a row added here travels in both
// directions. ResetSettings assigns its fields by name and needs its own line for a new one.
constexpr IntField kIntFields[] = {{gadget::kAxis, &MirrorSettings::axis},
                                   {gadget::kTransformMode, &MirrorSettings::transformMode},
                                   {gadget::kNaming, &MirrorSettings::namingMode},
                                   {gadget::kColorMode, &MirrorSettings::colorMode}};

struct FlagField {
  Int32 gadget;
  Bool MirrorSettings::*field;
};
// The keep-colour and X-ray flags are not rows here; PushSettings and PullSettings carry them
// singly, next to the suffix and the colour.
constexpr FlagField kFlagFields[] = {
    {gadget::kDuplicate, &MirrorSettings::duplicate},
    {gadget::kDuplicateWithoutChildren, &MirrorSettings::duplicateWithoutChildren},
    {gadget::kMirrorGeometry, &MirrorSettings::mirrorGeometry},
    {gadget::kSkipChildren, &MirrorSettings::skipChildren},
    {gadget::kSkipPrimitiveCorrection, &MirrorSettings::skipPrimitiveCorrection},
    {gadget::kKeepNormals, &MirrorSettings::keepNormals},
    {gadget::kPostCommand, &MirrorSettings::postCommand},
    {gadget::kFlag10014, &MirrorSettings::flag10014}};

constexpr Float kMaxBrightness = 100.0;

// The gadgets that only matter for a duplicate, in the order they are disabled.
constexpr Int32 kDuplicateGadgets[] = {gadget::kDuplicateWithoutChildren, gadget::kNaming,
                                       gadget::kSuffix,  gadget::kKeepColor,
                                       gadget::kColorMode, gadget::kColor,
                                       gadget::kXray};
// The ones a duplicate enables before the colour gadgets get their turn.
constexpr Int32 kDuplicateNamingGadgets[] = {gadget::kDuplicateWithoutChildren,
                                             gadget::kNaming, gadget::kSuffix};

// Off and Layer take the colour from elsewhere, so the colour field is idle.
constexpr bool ColorFieldApplies(Int32 colorMode) {
  // 5201 and 5202 give true, 5200 and 5203 false. Since only the two exceptions are tested, any
  // other value, such as the 0 of a failed gadget read, leaves the field enabled.
  return colorMode != kColorOff && colorMode != kColorLayer;
}

}  // namespace

// ---- the command ---------------------------------------------------------------

Bool FlipIt::RunCommand(BaseDocument* doc, sdk::GeDialog* parent) {
  (void)doc;
  (void)parent;
  // An asynchronous open returns while the window is still showing, so the dialog has to be a
  // member of the command; a local would be destroyed at the end of this call.
  return dialog_.Open(sdk::DLG_TYPE::ASYNC, kCommandId, -1, -1, 0, 0, 0,
                      sdk::OPENDIALOGFLAGS::NONE);
}

Int32 FlipIt::QueryCommandState(BaseDocument* doc, sdk::GeDialog* parent) {
  (void)doc;
  (void)parent;
  return sdk::CMD_ENABLED;
}

Bool RegisterFlipIt() {
  const String name(kCommandName);
  const String help(kCommandHelp);
  FlipIt* const command = NewObjClear(FlipIt);
  const String iconFile(kCommandIcon);
  sdk::ResourceBitmap icon(iconFile, 1.0);
  // The host owns the command object from here on; no pointer to it is kept.
  const Bool registered =
      sdk::RegisterCommandPlugin(kCommandId, name, 0, icon.Get(), help, command);
  // Freed only after the registration call, which is handed the bitmap from icon.Get().
  icon.Free();
  return registered;
}

// ---- the dialog ------------------------------------------------------------------

FlipItDialog::FlipItDialog() { ResetSettings(); }

// The order matters: the description brings in the gadgets, FillChoices gives the choice gadgets
// their entries, and only then can PushSettings select one of them. UpdateEnabling comes last
// because it works from the record that was just pushed. A failed load does not cut the sequence
// short; it is reported on the console and answered with false.
Bool FlipItDialog::BuildLayout() {
  GeDialog::BuildLayout();
  GeResource resource;
  resource.Init(sdk::GeGetPluginPath(), true);
  const Bool loaded = LoadDialogResource(10001, &resource, 0);
  AttachUserArea(banner_, gadget::kBanner, sdk::USERAREAFLAGS::NONE);
  BuildMenu();
  FillChoices();
  PushSettings();
  UpdateEnabling();
  if (!loaded) sdk::ApplicationOutput(String(kResourceLoadError));
  resource.Free();
  return loaded;
}

Bool FlipItDialog::LoadGadgetValues() { return GeDialog::LoadGadgetValues(); }

// OnGadgetCommand searches these rows by id. An option gadget without a row, such as the axis,
// needs no action when it changes: its value stays in the gadget until the run or PullSettings
// reads it.
const FlipItDialog::CommandRow FlipItDialog::kCommands[] = {
    {menu::kUsage, &FlipItDialog::OpenUsage},
    {menu::kManual, &FlipItDialog::OpenManual},
    {menu::kAbout, &FlipItDialog::OpenAbout},
    {menu::kCloseManager, &FlipItDialog::CloseWindow},
    {gadget::kDuplicate, &FlipItDialog::CloneRule},
    {gadget::kReset, &FlipItDialog::ResetPressed},
    {gadget::kKeepColor, &FlipItDialog::ColorRule},
    {gadget::kColorMode, &FlipItDialog::ColorFieldRule},
    {gadget::kMirror, &FlipItDialog::MirrorPressed},
    {gadget::kClose, &FlipItDialog::CloseWindow},
};

Bool FlipItDialog::OnGadgetCommand(Int32 id, const sdk::GuiMessage& msg) {
  (void)msg;
  for (const CommandRow& row : kCommands) {
    if (row.id != id) continue;
    (this->*row.action)();
    // Ids are unique in the table, so the search can end at the first match.
    break;
  }
  // Ids without a row are answered with true as well.
  return true;
}

// Saves the gadget values before the window goes away, so that the next BuildLayout can push them
// back. The false raises no objection to closing.
Bool FlipItDialog::VetoClose() {
  PullSettings();
  return false;
}

void FlipItDialog::BuildMenu() {
  // Clears the old menu first, so that a repeated layout build does not add the entries a second
  // time.
  MenuFlushAll();
  for (const SubMenu& sub : kMenus) {
    MenuSubBegin(String(sub.title));
    for (const Entry& item : sub.items) MenuAddString(item.id, String(item.text));
    MenuSubEnd();
  }
  MenuFinished();
}

void FlipItDialog::FillChoices() {
  for (const Choice& choice : kChoices) {
    // Empties the gadget for the same reason: without this, a second build would list each choice
    // twice.
    FreeChildren(choice.gadget);
    for (const Entry& entry : choice.entries)
      AddChild(choice.gadget, entry.id, String(entry.text));
  }
}

Int32 FlipItDialog::GadgetInt(Int32 id) const {
  Int32 value = 0;
  GetInt32(id, value);
  return value;
}

Bool FlipItDialog::GadgetFlag(Int32 id) const {
  Bool value = false;
  GetBool(id, value);
  return value;
}

// ---- menu and button actions ---------------------------------------------------

void FlipItDialog::OpenUsage() { usage_.Open(-1, -1, 0, 0, false); }

void FlipItDialog::OpenAbout() { about_.Open(-1, -1, 0, 0, false); }

void FlipItDialog::OpenManual() { sdk::GeExecuteFile(BelowPluginFolder("\\Tavisk.pdf")); }

void FlipItDialog::CloseWindow() { Close(); }

void FlipItDialog::ResetPressed() {
  // The record has to be reset first, since the two steps after it read their values from it.
  // Edits still in the gadgets are overwritten, not saved.
  ResetSettings();
  PushSettings();
  UpdateEnabling();
}

void FlipItDialog::MirrorPressed() {
  // The run reads the gadgets itself, so the record need not be current beforehand; the pull
  // afterwards stores the options as they stand once the run is over.
  MirrorSelection();
  PullSettings();
}

// ---- enabling rules, read from the gadgets ---------------------------------------

void FlipItDialog::EnableColorGadgets(Bool keepColor, Int32 colorMode) {
  // Keeping the colour disables all three gadgets. Otherwise the mode and X-ray are enabled and
  // the mode decides the colour field: 5202 enables it, 5203 does not.
  Enable(gadget::kColorMode, !keepColor);
  Enable(gadget::kColor, !keepColor && ColorFieldApplies(colorMode));
  Enable(gadget::kXray, !keepColor);
}

void FlipItDialog::CloneRule() {
  // Asks the gadget, not the record: a click changes only the gadget, and the record lags behind
  // until the next PullSettings.
  if (!GadgetFlag(gadget::kDuplicate)) {
    for (const Int32 id : kDuplicateGadgets) Enable(id, false);
    return;
  }
  for (const Int32 id : kDuplicateNamingGadgets) Enable(id, true);
  // ColorRule never enables the keep-colour gadget itself, so it is done here, after a spell
  // without duplicating had disabled it.
  Enable(gadget::kKeepColor, true);
  ColorRule();
}

void FlipItDialog::ColorRule() {
  const Bool keepColor = GadgetFlag(gadget::kKeepColor);
  // With the colour kept, the mode has no influence on the result, so kColorOff merely fills the
  // argument and the gadget is not read.
  EnableColorGadgets(keepColor, keepColor ? kColorOff : GadgetInt(gadget::kColorMode));
}

void FlipItDialog::ColorFieldRule() {
  // The keep-colour flag is not consulted: while it is set, the mode gadget that triggers this
  // rule is itself disabled.
  Enable(gadget::kColor, ColorFieldApplies(GadgetInt(gadget::kColorMode)));
}

// ---- the options record ------------------------------------------------------------

void FlipItDialog::ResetSettings() {
  // Only the record changes here, which lets the constructor call this before there are any
  // gadgets. Showing the defaults takes a PushSettings afterwards.
  options_.axis = kAxisX;
  options_.transformMode = kModeMoveAndRotate;
  options_.namingMode = kNameRenamePrimary;
  options_.colorMode = kColorOff;
  options_.duplicate = false;
  options_.duplicateWithoutChildren = false;
  options_.mirrorGeometry = true;
  options_.skipChildren = false;
  options_.skipPrimitiveCorrection = false;
  options_.keepNormals = false;
  options_.postCommand = false;
  options_.flag10014 = false;
  options_.suffix = String("_mirror");
  // With this default, ticking the duplicate option enables the naming gadgets and this flag, but
  // the colour gadgets stay disabled until the flag is cleared.
  options_.keepColor = true;
  options_.color = Vector(0.0, 0.0, 0.0);
  options_.brightness = 1.0;
  options_.xray = false;
}

void FlipItDialog::PushSettings() {
  // The full integer range sets no narrower limit, so choice ids such as 5203 pass unchanged.
  for (const IntField& f : kIntFields)
    SetInt32(f.gadget, options_.*f.field, INT_MIN, INT_MAX, 1, false);
  for (const FlagField& f : kFlagFields) SetBool(f.gadget, options_.*f.field, false);
  SetString(gadget::kSuffix, options_.suffix, false, 0);
  SetBool(gadget::kKeepColor, options_.keepColor, false);
  SetColorField(gadget::kColor, options_.color, options_.brightness, kMaxBrightness, 0);
  SetBool(gadget::kXray, options_.xray, false);
}

void FlipItDialog::PullSettings() {
  // The mirror image of PushSettings: a field handled in one but not the other would lose its
  // value between two openings. Disabled gadgets are read too, so their options are kept while
  // they do not apply.
  for (const IntField& f : kIntFields) GetInt32(f.gadget, options_.*f.field);
  for (const FlagField& f : kFlagFields) GetBool(f.gadget, options_.*f.field);
  GetString(gadget::kSuffix, options_.suffix);
  GetBool(gadget::kKeepColor, options_.keepColor);
  GetColorField(gadget::kColor, options_.color, options_.brightness);
  GetBool(gadget::kXray, options_.xray);
}

// Applies the same rules as CloneRule, but from the record. It is right only while record and
// gadgets agree, so call it straight after PushSettings, as BuildLayout and ResetPressed do.
void FlipItDialog::UpdateEnabling() {
  if (!options_.duplicate) {
    for (const Int32 id : kDuplicateGadgets) Enable(id, false);
    return;
  }
  // 10018 is left as it is: turning the duplicate flag on enabled it.
  for (const Int32 id : kDuplicateNamingGadgets) Enable(id, true);
  EnableColorGadgets(options_.keepColor, options_.colorMode);
}

}  // namespace tavisk
