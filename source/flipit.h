// flipit.h - the command object FlipIt, its options dialog FlipItDialog with
// the options record MirrorSettings, and the registration of the command.
// The dialog also carries the mirroring: the run (mirror_run.cpp), one object
// (mirror_object.cpp), its geometry (mirror_geometry.cpp) and the per-type
// corrections (mirror_types.cpp); they read the options from the dialog's
// gadgets at the time of the run, never from the record.
#pragma once

#include "banner.h"
#include "basicuse.h"
#include "mirror_steps.h"
#include "sdk/plugin.h"
#include "version.h"

namespace tavisk {

using sdk::BaseContainer;
using sdk::BaseDocument;
using sdk::BaseObject;
using sdk::Bool;
using sdk::String;
using sdk::Vector;

constexpr Int32 kCommandId = 1024416;

// Gadgets of the options dialog (description 10001) and its menu items.
namespace gadget {
constexpr Int32 kBanner = 10002;
constexpr Int32 kAxis = 10005;
constexpr Int32 kTransformMode = 10006;
constexpr Int32 kMirrorGeometry = 10007;
constexpr Int32 kDuplicate = 10008;
constexpr Int32 kDuplicateWithoutChildren = 10009;
constexpr Int32 kSkipChildren = 10010;
constexpr Int32 kSkipPrimitiveCorrection = 10011;
constexpr Int32 kKeepNormals = 10012;
constexpr Int32 kPostCommand = 10013;
constexpr Int32 kFlag10014 = 10014;
constexpr Int32 kReset = 10015;
constexpr Int32 kNaming = 10016;
constexpr Int32 kSuffix = 10017;
constexpr Int32 kKeepColor = 10018;
constexpr Int32 kColorMode = 10019;
constexpr Int32 kColor = 10020;
constexpr Int32 kXray = 10021;
constexpr Int32 kMirror = 10022;
constexpr Int32 kClose = 10023;
}  // namespace gadget

namespace menu {
constexpr Int32 kUsage = 6000;
constexpr Int32 kManual = 6001;
constexpr Int32 kAbout = 6002;
constexpr Int32 kCloseManager = 6010;
}  // namespace menu

// Choice values.
constexpr Int32 kModeMoveAndRotate = 5050;
constexpr Int32 kModeMoveOnly = 5051;
constexpr Int32 kModeRotateOnly = 5052;
constexpr Int32 kModeNone = 5053;
constexpr Int32 kNameRenamePrimary = 5070;
constexpr Int32 kNameRenameAll = 5071;
constexpr Int32 kNameKeep = 5072;
constexpr Int32 kNameByHost = 5073;
constexpr Int32 kColorOff = 5200;
constexpr Int32 kColorAutomatic = 5201;
constexpr Int32 kColorAlways = 5202;
constexpr Int32 kColorLayer = 5203;

// The options record: one value per option gadget of the dialog.
struct MirrorSettings {
  Int32 axis = 0;
  Int32 transformMode = 0;
  Int32 namingMode = 0;
  Int32 colorMode = 0;
  Bool duplicate = false;
  Bool duplicateWithoutChildren = false;
  Bool mirrorGeometry = false;
  Bool skipChildren = false;
  Bool skipPrimitiveCorrection = false;
  Bool keepNormals = false;
  Bool postCommand = false;
  Bool flag10014 = false;  // shown and stored only
  String suffix;
  Bool keepColor = false;
  Vector color;
  Float brightness = 0.0;  // shown and stored only
  Bool xray = false;
};

class FlipItDialog final : public sdk::GeDialog {
 public:
  FlipItDialog();
  ~FlipItDialog() override = default;

  Bool BuildLayout() override;
  Bool LoadGadgetValues() override;
  Bool OnGadgetCommand(Int32 id, const sdk::GuiMessage& msg) override;
  Bool VetoClose() override;

  // ---- the options record (flipit.cpp) ---------------------------------------
  void ResetSettings();
  void PushSettings();
  void PullSettings();
  void UpdateEnabling();
  const MirrorSettings& Settings() const { return options_; }
  Float Pi() const { return pi_; }

  // ---- the mirror run (mirror_run.cpp) ---------------------------------------
  void MirrorSelection() const;
  void MirrorHierarchy(BaseObject* op, BaseDocument* doc) const;
  void RenameHierarchy(BaseObject* op, const String& suffix, Bool recurse) const;
  void ApplyDisplayColor(BaseObject* op) const;
  void RunPostCommand(BaseObject* op, BaseDocument* doc) const;

  // ---- one object and the shared steps (mirror_object.cpp) -------------------
  void MirrorObject(BaseObject* op, BaseDocument* doc) const;
  void RebuildRotation(BaseObject* op, BaseDocument* doc, const AngleChanges& changes) const;
  // The two halves of RebuildRotation, for corrections that work in between.
  RotationState BeginRotation(BaseObject* op) const;
  void EndRotation(BaseObject* op, BaseDocument* doc, const RotationState& state,
                   const AngleChanges& changes) const;
  void EditParameters(BaseObject* op, BaseDocument* doc, Changes changes) const;
  // The parts of EditParameters, for corrections that work on the copy too.
  void ApplyChanges(BaseContainer& copy, Changes changes) const;
  void CommitParameters(BaseObject* op, BaseDocument* doc, const BaseContainer& copy) const;

  // ---- geometry (mirror_geometry.cpp) ----------------------------------------
  void MirrorGeometry(BaseObject* op, Int32 axis, BaseDocument* doc) const;
  void MirrorPoints(BaseObject* op, Int32 axis) const;
  void MirrorLattice(BaseObject* op, Int32 axis, BaseDocument* doc) const;
  void MirrorTangents(BaseObject* op, Int32 axis, BaseDocument* doc) const;

  // ---- per-type corrections (mirror_types.cpp) -------------------------------
  void MirrorPrimitive(BaseObject* op, Int32 axis, BaseDocument* doc) const;
  void MirrorSplinePrimitive(BaseObject* op, Int32 axis, BaseDocument* doc) const;
  void MirrorExtrude(BaseObject* op, Int32 axis, BaseDocument* doc) const;
  void MirrorLathe(BaseObject* op, Int32 axis, BaseDocument* doc) const;
  void MirrorArray(BaseObject* op, BaseDocument* doc) const;
  void MirrorLightOrCamera(BaseObject* op, Int32 axis, BaseDocument* doc) const;
  void MirrorDeformer(BaseObject* op, Int32 axis, BaseDocument* doc, Int32 type) const;
  void MirrorParticleOrForce(BaseObject* op, Int32 axis, BaseDocument* doc, Int32 type) const;
  void MirrorSweep(BaseObject* op, Int32 axis, BaseDocument* doc) const;

  // The members, for tests that drive them directly.
  BasicUseDialog& UsageDialog() { return usage_; }
  VersionDialog& AboutDialog() { return about_; }
  tavisk::Banner& BannerArea() { return banner_; }

 private:
  struct CommandRow {
    Int32 id;
    void (FlipItDialog::*action)();
  };
  static const CommandRow kCommands[];

  // Gadget values as shown now; a failed read gives 0 or false.
  Int32 GadgetInt(Int32 id) const;
  Bool GadgetFlag(Int32 id) const;

  // Menu and button actions.
  void OpenUsage();
  void OpenManual();
  void OpenAbout();
  void CloseWindow();
  void CloneRule();
  void ResetPressed();
  void ColorRule();
  void ColorFieldRule();
  void MirrorPressed();

  void BuildMenu();
  void FillChoices();
  void EnableColorGadgets(Bool keepColor, Int32 colorMode);

  // The clone steps of a run; answers the inserted clone, or nullptr after a
  // failure (which it reports).
  BaseObject* DuplicateSelected(BaseObject* selected, BaseDocument* doc) const;
  void CorrectType(BaseObject* op, Int32 axis, BaseDocument* doc) const;
  void ReverseNormals(BaseObject* op, BaseDocument* doc) const;
  sdk::Vector ChangedAngles(const sdk::Vector& hpb, const AngleChanges& changes) const;

  BasicUseDialog usage_;
  VersionDialog about_;
  tavisk::Banner banner_;
  Float pi_ = 3.141592653589793;
  MirrorSettings options_;
};

// The command: opens the options dialog non-modally.
class FlipIt final : public sdk::CommandData {
 public:
  FlipIt() = default;
  ~FlipIt() override = default;

  Bool RunCommand(BaseDocument* doc, sdk::GeDialog* parent) override;
  Int32 QueryCommandState(BaseDocument* doc, sdk::GeDialog* parent) override;

  FlipItDialog& Dialog() { return dialog_; }

 private:
  FlipItDialog dialog_;
};

// Creates the command object and registers the command; answers the
// registration's result.
Bool RegisterFlipIt();

}  // namespace tavisk
