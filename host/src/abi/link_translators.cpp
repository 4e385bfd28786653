// abi/link_translators.cpp - the link-translator sub-table: translators that
// follow a clone, set up on a document.


#include "abi/scene.h"
#include "abi/scene_entries.h"

namespace host {
namespace {

using namespace scene_entries;

TaviskLinkTranslator* trans_allocate() {
  Host* h = Host::current();
  if (h == nullptr || h->faults().should_fail(Fault::TranslatorAllocate)) return nullptr;
  auto owned = std::make_unique<Translator>();
  Translator* trans = owned.get();
  handles(*h).translators.emplace(trans, std::move(owned));
  h->accounting().acquire("translator", trans);
  return to_handle(trans);
}

void trans_release(TaviskLinkTranslator* t) {
  Host* h = Host::current();
  if (h == nullptr || translator_of(*h, t) == nullptr) return;
  h->accounting().release("translator", t);
  handles(*h).translators.erase(t);
}

int32_t trans_init(TaviskLinkTranslator* t, TaviskDocument* d) {
  Host* h = Host::current();
  if (h == nullptr) return 0;
  Translator* trans = translator_of(*h, t);
  Document* doc = doc_of(*h, d);
  if (trans == nullptr || doc == nullptr) return 0;
  if (h->faults().should_fail(Fault::TranslatorInit)) return 0;
  trans->doc = doc;
  return 1;
}

// The scene model keeps no links between objects, so there is nothing to
// translate; the request is journaled with the clone it belongs to.
void trans_translate(TaviskLinkTranslator* t, int32_t flag) {
  Host* h = Host::current();
  if (h == nullptr || translator_of(*h, t) == nullptr) return;
  note(*h, "clone", [&] { return "translate " + std::to_string(flag); });
}

const TaviskLinkTranslatorTable kLinkTranslators = {
    sizeof(TaviskLinkTranslatorTable), trans_allocate, trans_release, trans_init, trans_translate};

}  // namespace

const TaviskLinkTranslatorTable* link_translator_table() { return &kLinkTranslators; }

}  // namespace host
