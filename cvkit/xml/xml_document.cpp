#include "cvkit/xml/xml_document.h"

#include <utility>

#include "cvkit/automation/error.h"
#include "cvkit/xml/xml_store.h"

namespace cvkit {

using xml_internal::Access;
using xml_internal::PassKey;
using xml_internal::XmlStore;

namespace {

// Comments, processing instructions and the declaration are nodes the DOM keeps; text that
// is only white space between elements is dropped, as the DOM does by default.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration |
                                   pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;

constexpr unsigned kWriteOptions = pugi::format_raw | pugi::format_no_declaration;

// Empties the document's tree before a load. Nodes that objects still refer to must not be
// freed, so a tree holding any keeps living, retired, until its objects are gone.
void ClearForLoad(XmlStore& store) {
  std::erase_if(store.retired, [&](const std::unique_ptr<pugi::xml_document>& tree) {
    return !Access::HasObjectsIn(store, *tree);
  });
  if (Access::HasObjectsIn(store, *store.main)) {
    store.retired.push_back(std::move(store.main));
    store.main = std::make_unique<pugi::xml_document>();
  } else {
    store.main->reset();
  }
}

// Keeps the outcome of a load: the parse error, or an empty document after a failure.
bool FinishLoad(XmlStore& store, const pugi::xml_parse_result& result) {
  std::string error;
  if (!result) {
    error = result.description();
    if (result.status > pugi::status_internal_error)
      error += " at offset " + std::to_string(result.offset);
  } else {
    int elements = 0;
    for (pugi::xml_node child : store.main->children())
      if (child.type() == pugi::node_element) ++elements;
    if (elements == 0) error = "No document element found";
    if (elements > 1) error = "Only one top level element is allowed in an XML document.";
  }
  store.parseError = error;
  if (!error.empty()) store.main->reset();
  return error.empty();
}

}  // namespace

XmlDocument::XmlDocument() : XmlNode(PassKey(), std::make_shared<XmlStore>()) {}

XmlDocument::XmlDocument(PassKey key, std::shared_ptr<XmlStore> store)
    : XmlNode(key, std::move(store)) {}

XmlDocumentPtr XmlDocument::FromText(std::string_view xml) {
  auto document = std::make_shared<XmlDocument>();
  if (!document->LoadXml(xml))
    RaiseRuntimeError(kInvalidProcedureCall,
                      "The text is not a well-formed XML document: " + document->ParseError());
  return document;
}

bool XmlDocument::LoadXml(std::string_view xml) {
  Node();
  ClearForLoad(*store_);
  return FinishLoad(*store_, store_->main->load_buffer(xml.data(), xml.size(), kParseOptions,
                                                       pugi::encoding_utf8));
}

bool XmlDocument::Load(const std::string& path) {
  Node();
  ClearForLoad(*store_);
  return FinishLoad(*store_, store_->main->load_file(path.c_str(), kParseOptions));
}

const std::string& XmlDocument::ParseError() const { return store_->parseError; }

XmlNodePtr XmlDocument::DocumentElement() const {
  Node();
  return Access::Wrap(store_, store_->main->document_element());
}

XmlNodePtr XmlDocument::CreateElement(const std::string& name) {
  Node();
  if (name.empty()) RaiseRuntimeError(kInvalidProcedureCall, "An element needs a name.");
  XmlNodePtr created = Access::Wrap(store_, store_->scratch.append_child(name.c_str()));
  Access::NoteDetached(*store_);
  return created;
}

XmlNodePtr XmlDocument::CreateTextNode(const std::string& text) {
  Node();
  pugi::xml_node node = store_->scratch.append_child(pugi::node_pcdata);
  node.set_value(text.data(), text.size());
  XmlNodePtr created = Access::Wrap(store_, node);
  Access::NoteDetached(*store_);
  return created;
}

void XmlDocument::Save(const std::string& path) const {
  if (!store_->main->save_file(path.c_str(), "", kWriteOptions, pugi::encoding_utf8))
    RaiseRuntimeError(75, "Path/File access error: " + path);
}

}  // namespace cvkit
