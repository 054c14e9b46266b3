// The process-wide translation table, swapped atomically so lookups never lock.
#include "util/translate.h"

#include <atomic>

namespace util {
namespace {

// Lookups load one shared pointer and installs replace it whole, so a reader sees the old table or
// the new one, never a mix.
std::atomic<std::shared_ptr<const TranslationTable>>& installedTable() {
  static std::atomic<std::shared_ptr<const TranslationTable>> table;
  return table;
}

}  // namespace

std::string TranslateText(std::string_view text) {
  // This copy keeps the table alive until the lookup ends, even if it is replaced meanwhile.
  const std::shared_ptr<const TranslationTable> table = installedTable().load();
  if (table) {
    const auto found = table->find(std::string(text));
    if (found != table->end()) return found->second;
  }
  return std::string(text);
}

void installTranslationTable(std::shared_ptr<const TranslationTable> table) {
  installedTable().store(std::move(table));
}

}  // namespace util
