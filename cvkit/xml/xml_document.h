#pragma once
// An XML document: the master lists, record XML, account documents and preferences the
// library reads and builds. Loading is synchronous. The document is itself a node
// (NODE_DOCUMENT), so selection, child lists and Xml() work on it as on any node.
//
//   auto doc = std::make_shared<XmlDocument>();
//   if (!doc->LoadXml(text)) Log(doc->ParseError());
//   XmlNodePtr root = doc->DocumentElement();
//   XmlNodePtr item = doc->CreateElement("Item");
//   item->AppendChild(doc->CreateTextNode("42"));
//   root->AppendChild(item);
//   doc->Xml();                                 // "<Root><Item>42</Item></Root>"
//
//   auto fixed = XmlDocument::FromText("<Root/>");   // throws when the text is no XML
//
// Parsing keeps comments, processing instructions and the declaration, drops text nodes that
// hold only white space, and resolves no external entities.

#include <string>
#include <string_view>

#include "cvkit/xml/xml_node.h"

namespace cvkit {

class XmlDocument : public XmlNode {
 public:
  // An empty document: no document element, no declaration.
  XmlDocument();

  // A new document holding `xml`. Throws Error 5 with the parse error when `xml` is not a
  // well-formed document.
  static XmlDocumentPtr FromText(std::string_view xml);

  // Replaces the contents with the document `xml` (UTF-8; any encoding the text declares is
  // ignored). Returns false and leaves the document empty when the text is not well formed
  // or has no single top-level element; ParseError() then says why. Nodes of the old
  // contents that are held elsewhere stay usable, detached.
  bool LoadXml(std::string_view xml);

  // As LoadXml, reading the file at `path` (its encoding detected from a byte-order mark or
  // declaration). A missing or unreadable file returns false.
  bool Load(const std::string& path);

  // Why the last LoadXml or Load failed, with the offset in the text; "" after a success.
  const std::string& ParseError() const;

  // The top-level element, or nullptr when the document has none.
  XmlNodePtr DocumentElement() const;

  // A new element named `name`, detached until appended.
  XmlNodePtr CreateElement(const std::string& name);

  // A new text node holding `text`, detached until appended.
  XmlNodePtr CreateTextNode(const std::string& text);

  // Writes Xml() to the file at `path` as UTF-8. Throws Error 75 (path/file access error)
  // when the file cannot be written.
  void Save(const std::string& path) const;

  // For the library's own use.

  // Another document object over the contents of `store`.
  XmlDocument(xml_internal::PassKey key, std::shared_ptr<xml_internal::XmlStore> store);
};

}  // namespace cvkit
