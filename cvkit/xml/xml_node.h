#pragma once
// A node of an XML document: element, attribute, text, CDATA section, comment, processing
// instruction or the document itself, with the DOM members the library uses.
//
//   auto doc = XmlDocument::FromText("<Root><Item Code='A'>Alpha</Item></Root>");
//   XmlNodePtr item = doc->SelectSingleNode("/Root/Item[@Code = $code]", {{"code", "A"}});
//   item->Text();                         // "Alpha"
//   item->GetAttribute("Code");           // Variant("A"); Null when absent
//   item->SetAttribute("Active", true);   // Active="True"
//   auto copy = item->CloneNode(true);    // detached until appended somewhere
//   doc->DocumentElement()->AppendChild(copy);
//
// Ownership: a node holds its document's contents alive, so a node outlives the variable
// that held its document and nothing dangles. A node removed from its tree stays usable as a
// detached node of the same document and can be appended again, here or in another document
// (which moves it). Each tree node has one XmlNode object at a time, so two lookups of the
// same node give the same pointer.
//
// Threads: a document and its nodes belong to one thread at a time.

#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"
#include "cvkit/xml/xpath.h"

namespace cvkit {

class XmlDocument;
class XmlNode;
class XmlNodeList;
using XmlDocumentPtr = std::shared_ptr<XmlDocument>;
using XmlNodePtr = std::shared_ptr<XmlNode>;
using XmlNodeListPtr = std::shared_ptr<XmlNodeList>;

namespace xml_internal {
struct XmlStore;
struct Access;
// Only the facade itself constructs nodes; hosts obtain them from documents and nodes.
class PassKey {
  friend struct Access;
  friend class cvkit::XmlDocument;
  PassKey() = default;
};
}  // namespace xml_internal

// The DOM node type numbers NodeType() answers.
enum DOMNodeType : int32_t {
  NODE_ELEMENT = 1,
  NODE_ATTRIBUTE = 2,
  NODE_TEXT = 3,
  NODE_CDATA_SECTION = 4,
  NODE_PROCESSING_INSTRUCTION = 7,  // also the XML declaration, named "xml"
  NODE_COMMENT = 8,
  NODE_DOCUMENT = 9,
  NODE_DOCUMENT_TYPE = 10,
};

class XmlNode : public virtual Object {
 public:
  ~XmlNode() override;

  // The element or attribute name; "#text", "#cdata-section", "#comment" and "#document" for
  // those nodes; the target of a processing instruction ("xml" for the declaration).
  std::string NodeName() const;

  // The DOMNodeType number of this node.
  int32_t NodeType() const;

  // The text of the node: for an element or the document, the text and CDATA content of
  // every descendant joined in document order (comments and processing instructions do not
  // count); for an attribute its value; for a text, CDATA or comment node its content.
  std::string Text() const;

  // Replaces the text: an element loses every child and holds `text` as its one text node
  // (no child when `text` is ""); an attribute, text, CDATA or comment node takes `text` as
  // its content. Throws Error 5 on the document.
  void SetText(const std::string& text);

  // The value of the attribute `name` as text, or Null when the node has no such attribute
  // (or is no element).
  Variant GetAttribute(const std::string& name) const;

  // Sets the attribute `name` (adding it when absent) to the text of `value` (CStr: a
  // Boolean gives "True"/"False"). Throws Error 5 when this node is no element, and the
  // conversion's error for a value that has no text (Error 94 for Null).
  void SetAttribute(const std::string& name, const Variant& value);

  // Removes the attribute `name`; nothing happens when it is absent. An attribute node held
  // elsewhere stays usable, detached.
  void RemoveAttribute(const std::string& name);

  // The attribute nodes of an element in document order; an empty list for other nodes.
  XmlNodeListPtr Attributes() const;

  // Every child node in document order: elements, text, CDATA, comments and processing
  // instructions. The list is a snapshot; later changes to the tree do not show in it.
  XmlNodeListPtr ChildNodes() const;

  // The first or last child node, or nullptr when there is none.
  XmlNodePtr FirstChild() const;
  XmlNodePtr LastChild() const;

  // The next or previous node under the same parent, or nullptr at the end, for attributes,
  // and for detached nodes.
  XmlNodePtr NextSibling() const;
  XmlNodePtr PreviousSibling() const;

  // The parent node (the document for the document element), or nullptr for the document,
  // for attributes and for detached nodes.
  XmlNodePtr ParentNode() const;

  // The document this node belongs to, or nullptr when this node is the document.
  XmlDocumentPtr OwnerDocument() const;

  // Makes `child` the last child of this node and returns it. A node already in a tree moves
  // from where it was, including from another document; `child` (and any node object inside
  // it that is held elsewhere) then refers to the node in its new place. Throws Error 5 when
  // `child` is null, the document, an attribute, this node or one of its ancestors, when this
  // node cannot hold children, or when a second element would become a document's top-level
  // element.
  XmlNodePtr AppendChild(const XmlNodePtr& child);

  // Takes `child` out of this node's children and returns it, detached but usable. Throws
  // Error 5 when `child` is not a child of this node.
  XmlNodePtr RemoveChild(const XmlNodePtr& child);

  // A detached copy of this node: with its attributes only, or with every descendant too when
  // `deep`. A copy of the document is a new document.
  XmlNodePtr CloneNode(bool deep) const;

  // The first node, in document order, that `xpath` selects with this node as the context,
  // or nullptr when it selects none. `variables` binds $name references. Throws Error 5 when
  // `xpath` is invalid or does not select nodes.
  XmlNodePtr SelectSingleNode(const std::string& xpath, const XPathVariables& variables = {}) const;

  // Every node `xpath` selects with this node as the context, in document order. Throws as
  // SelectSingleNode does.
  XmlNodeListPtr SelectNodes(const std::string& xpath, const XPathVariables& variables = {}) const;

  // The markup of this node and its descendants as UTF-8 text without indentation; an
  // attribute gives name="value". A document gives its whole text, with an XML declaration
  // only when it has one and never a byte-order mark.
  std::string Xml() const;

  // For the library's own use.

  // The underlying pugixml node (the owner element for an attribute), for fast read-only
  // walks. Changing the tree through it bypasses the bookkeeping that keeps node objects
  // valid; use the members above to change it.
  pugi::xml_node NativeNode() const;

  // Appends a new element named `name` as the last child of this element and returns the
  // pugixml node, for building many small elements fast (record XML). No node object
  // refers to the new element until one is asked for, so its attributes and text may be
  // set through pugixml directly. Throws Error 5 when this node is no element.
  pugi::xml_node AppendNativeElement(const std::string& name);

  // Constructed by the facade only.
  XmlNode(xml_internal::PassKey, std::shared_ptr<xml_internal::XmlStore> store, pugi::xml_node node,
          pugi::xml_attribute attribute);

 protected:
  // The document node of `store`.
  XmlNode(xml_internal::PassKey, std::shared_ptr<xml_internal::XmlStore> store);

  // The tree node this object stands for (the document root for a document).
  pugi::xml_node Node() const;

  std::shared_ptr<xml_internal::XmlStore> store_;

 private:
  friend struct xml_internal::Access;

  pugi::xml_node node_;
  pugi::xml_attribute attribute_;
  bool isDocument_ = false;
};

// A fixed list of nodes, as selections and child lists return them. Positions start at 0.
//
//   for (const XmlNodePtr& row : doc->SelectNodes("/Root/*")) row->NodeName();
//
// Loop over the returned pointer itself, as above: it stays alive for the whole loop.
// Looping over `*doc->SelectNodes(...)` would release the list before the first pass.
class XmlNodeList : public virtual Object {
 public:
  XmlNodeList() = default;
  explicit XmlNodeList(std::vector<XmlNodePtr> nodes);

  // The number of nodes.
  int32_t Length() const;

  // The node at `index` (0-based), or nullptr when `index` is out of range.
  XmlNodePtr Item(int32_t index) const;

  std::vector<XmlNodePtr>::const_iterator begin() const { return nodes_.begin(); }
  std::vector<XmlNodePtr>::const_iterator end() const { return nodes_.end(); }

 private:
  std::vector<XmlNodePtr> nodes_;
};

// For the library's own use.
// What XmlNode::Text() answers for the tree node `node` (not an attribute), for fast
// read-only walks over NativeNode().
std::string NativeText(pugi::xml_node node);

// Let a range-for loop walk a returned list directly (found by argument-dependent lookup).
inline std::vector<XmlNodePtr>::const_iterator begin(const XmlNodeListPtr& list) {
  return list->begin();
}
inline std::vector<XmlNodePtr>::const_iterator end(const XmlNodeListPtr& list) {
  return list->end();
}

}  // namespace cvkit
