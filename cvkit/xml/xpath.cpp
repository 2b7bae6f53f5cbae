#include "cvkit/xml/xpath.h"

#include <list>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <unordered_map>

#include "cvkit/automation/error.h"

namespace cvkit {
namespace {

// One compiled expression. The query refers to the variables of its own set, so an entry
// never moves once made.
struct CompiledEntry {
  std::string key;
  pugi::xpath_variable_set variables;
  std::optional<pugi::xpath_query> query;
};

// The per-thread cache, most recently used first.
class CompiledXPathCache {
 public:
  const pugi::xpath_query& Get(const std::string& xpath, const XPathVariables& variables) {
    const std::string key = KeyOf(xpath, variables);
    auto found = index_.find(key);
    if (found != index_.end()) {
      order_.splice(order_.begin(), order_, found->second);
    } else {
      order_.push_front(Compile(key, xpath, variables));
      index_.emplace(order_.front()->key, order_.begin());
      if (order_.size() > kCompiledXPathCapacity) {
        index_.erase(order_.back()->key);
        order_.pop_back();
      }
    }
    CompiledEntry& entry = *order_.front();
    for (const auto& [name, value] : variables) entry.variables.set(name.c_str(), value.c_str());
    return *entry.query;
  }

  std::size_t Size() const { return order_.size(); }
  bool Contains(const std::string& xpath) const { return index_.count(KeyOf(xpath, {})) != 0; }
  void Clear() {
    index_.clear();
    order_.clear();
  }

 private:
  // The text and the variable names: the same text compiled against other names is another
  // query.
  static std::string KeyOf(const std::string& xpath, const XPathVariables& variables) {
    std::string key = xpath;
    for (const auto& variable : variables) {
      key += '\0';
      key += variable.first;
    }
    return key;
  }

  static std::unique_ptr<CompiledEntry> Compile(const std::string& key, const std::string& xpath,
                                                const XPathVariables& variables) {
    // pugixml reads the text up to its first NUL; compiling a prefix would answer another
    // question than the one asked.
    if (xpath.find('\0') != std::string::npos)
      RaiseRuntimeError(kInvalidProcedureCall, "An XPath expression cannot hold a NUL character.");
    auto entry = std::make_unique<CompiledEntry>();
    entry->key = key;
    for (const auto& variable : variables)
      if (!entry->variables.add(variable.first.c_str(), pugi::xpath_type_string))
        RaiseRuntimeError(kInvalidProcedureCall, "Invalid XPath variable: " + variable.first);
    try {
      entry->query.emplace(xpath.c_str(), &entry->variables);
    } catch (const pugi::xpath_exception& e) {
      RaiseRuntimeError(kInvalidProcedureCall, std::string(e.result().description()) +
                                                   " at offset " +
                                                   std::to_string(e.result().offset) +
                                                   " of the XPath expression: " + xpath);
    }
    return entry;
  }

  std::list<std::unique_ptr<CompiledEntry>> order_;
  std::unordered_map<std::string_view, std::list<std::unique_ptr<CompiledEntry>>::iterator> index_;
};

CompiledXPathCache& ThreadCache() {
  thread_local CompiledXPathCache cache;
  return cache;
}

}  // namespace

std::string XPathLiteral(std::string_view text) {
  if (text.find('\'') == std::string_view::npos) return "'" + std::string(text) + "'";
  if (text.find('"') == std::string_view::npos) return "\"" + std::string(text) + "\"";
  // Both quote kinds: XPath 1.0 has no escape, so the apostrophes go in as "'" pieces
  // between runs quoted with apostrophes.
  std::string out = "concat(";
  bool first = true;
  auto add = [&](std::string piece) {
    if (!first) out += ", ";
    out += piece;
    first = false;
  };
  size_t start = 0;
  while (start <= text.size()) {
    const size_t quote = text.find('\'', start);
    const std::string_view run = text.substr(
        start, quote == std::string_view::npos ? std::string_view::npos : quote - start);
    if (!run.empty()) add("'" + std::string(run) + "'");
    if (quote == std::string_view::npos) break;
    add("\"'\"");
    start = quote + 1;
  }
  return out + ")";
}

const pugi::xpath_query& CompiledXPath(const std::string& xpath, const XPathVariables& variables) {
  return ThreadCache().Get(xpath, variables);
}

std::size_t CompiledXPathCount() { return ThreadCache().Size(); }

bool IsXPathCompiled(const std::string& xpath) { return ThreadCache().Contains(xpath); }

void ClearCompiledXPaths() { ThreadCache().Clear(); }

}  // namespace cvkit
