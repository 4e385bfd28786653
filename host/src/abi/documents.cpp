// abi/documents.cpp - the document sub-table: the active document, its
// selection and first object, insertion, the active object and undo groups
// and records.  Each entry finds the live host and checks the handles it was
// given, does the work on the scene model and journals the effect.
#include <string>

#include "abi/scene.h"
#include "abi/scene_entries.h"

namespace host {
namespace {

using namespace scene_entries;

TaviskDocument* doc_active() {
  Host* h = Host::current();
  if (h == nullptr || h->active_document_missing()) return nullptr;
  return to_handle(&h->document());
}

int32_t doc_get_active_objects(TaviskDocument* d, TaviskObjectArray* a, int32_t /*flags*/) {
  Host* h = Host::current();
  if (h == nullptr) return 0;
  Document* doc = doc_of(*h, d);
  ObjectArray* array = array_of(*h, a);
  if (doc == nullptr || array == nullptr) return 0;
  array->objects = doc->selection();
  return 1;
}

TaviskObject* doc_get_first_object(TaviskDocument* d) {
  Host* h = Host::current();
  Document* doc = h != nullptr ? doc_of(*h, d) : nullptr;
  return doc != nullptr ? to_handle(doc->first()) : nullptr;
}

int32_t doc_insert_object(TaviskDocument* d, TaviskObject* o, TaviskObject* p, TaviskObject* q,
                          int32_t check_names) {
  Host* h = Host::current();
  if (h == nullptr) return 0;
  Document* doc = doc_of(*h, d);
  Object* op = object_of(*h, o);
  Object* parent = object_of(*h, p);
  Object* pred = object_of(*h, q);
  if (doc == nullptr || op == nullptr) return 0;
  if ((p != nullptr && parent == nullptr) || (q != nullptr && pred == nullptr)) return 0;
  if (!doc->insert(op, parent, pred, check_names != 0)) return 0;
  h->accounting().release("object", op);  // the document owns it now
  note(*h, "set", [&] { return "insert " + name_of(op) + (check_names != 0 ? " 1" : " 0"); });
  return 1;
}

int32_t doc_set_active_object(TaviskDocument* d, TaviskObject* o, int32_t mode) {
  Host* h = Host::current();
  if (h == nullptr) return 0;
  Document* doc = doc_of(*h, d);
  Object* op = object_of(*h, o);
  if (doc == nullptr || (o != nullptr && op == nullptr)) return 0;
  if (!doc->set_active(op, mode)) return 0;
  note(*h, "set", [&] { return "active " + (op != nullptr ? name_of(op) : std::string("-")); });
  return 1;
}

int32_t doc_start_undo(TaviskDocument* d) {
  Host* h = Host::current();
  Document* doc = h != nullptr ? doc_of(*h, d) : nullptr;
  if (doc == nullptr) return 0;
  doc->start_undo();
  note(*h, "undo", [] { return "start"; });
  return 1;
}

int32_t doc_end_undo(TaviskDocument* d) {
  Host* h = Host::current();
  Document* doc = h != nullptr ? doc_of(*h, d) : nullptr;
  if (doc == nullptr || !doc->end_undo()) return 0;
  note(*h, "undo", [] { return "end"; });
  return 1;
}

// Kept apart from doc_add_undo, which a mirror run calls millions of times,
// so that building the text costs that path nothing while the journal is off.
void note_undo(Host& h, int32_t type, Object* op) {
  note(h, "undo", [&] { return (type == TAVISK_UNDO_CHANGE ? "CHANGE " : "NEWOBJ ") + name_of(op); });
}

int32_t doc_add_undo(TaviskDocument* d, int32_t type, TaviskObject* o) {
  Host* h = Host::current();
  if (h == nullptr) return 0;
  Document* doc = doc_of(*h, d);
  // add_undo refuses an object the document does not own, so the handle
  // needs no test of its own here.
  auto* op = reinterpret_cast<Object*>(o);
  if (doc == nullptr) return 0;
  if (!doc->add_undo(type, op)) {
    if (op != nullptr && !doc->owns(op)) misuse(*h, "object", op, __builtin_FUNCTION());
    return 0;
  }
  Journal& journal = h->journal();
  if (journal.enabled())
    note_undo(*h, type, op);
  else
    journal.tally("undo");
  return 1;
}

const TaviskDocumentTable kDocuments = {
    sizeof(TaviskDocumentTable),
    doc_active,
    doc_get_active_objects,
    doc_get_first_object,
    doc_insert_object,
    doc_set_active_object,
    doc_start_undo,
    doc_end_undo,
    doc_add_undo,
};

}  // namespace

const TaviskDocumentTable* document_table() { return &kDocuments; }

}  // namespace host
