/*
 * Implements the XmlNode DOM facade over pugixml trees held in a shared XmlStore. Each store keeps
 * a registry (nodes) from the internal object of a tree node or attribute to the one live XmlNode
 * standing for it. Wrap consults this registry so repeated lookups return the same object, and the
 * destructor removes the entry. Nodes taken out of a tree are moved under the store's scratch tree
 * instead of being deleted, so objects held elsewhere stay valid, and NoteDetached sweeps away
 * scratch contents and retired trees that no object refers to. A move into a different tree copies
 * the subtree and repoints every registered object inside it to the copy.
 */
#include "cvkit/xml/xml_node.h"

#include <algorithm>
#include <utility>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/xml/xml_document.h"
#include "cvkit/xml/xml_store.h"

namespace cvkit {
namespace xml_internal {
namespace {

// Above this many live node objects, asking each object whether it lies inside a subtree
// costs more than walking the subtree and asking the registry about each of its nodes.
constexpr std::size_t kObjectScanLimit = 16;

// The registry key: the attribute's internal object when an attribute is given, otherwise the
// node's, so an attribute object and its owner element get separate entries.
const void* KeyOf(pugi::xml_node node, pugi::xml_attribute attribute) {
  return attribute ? static_cast<const void*>(attribute.internal_object())
                   : static_cast<const void*>(node.internal_object());
}

// The node itself when it is detached at the top, else its ancestor that is.
pugi::xml_node TopLevelOf(pugi::xml_node node) {
  while (node.parent() && node.parent().type() != pugi::node_document) node = node.parent();
  // For a node under the scratch tree, the result is the scratch child that contains it; a text
  // node inside a detached <A><B>x</B></A> gives <A>.
  return node;
}

[[noreturn]] void RaiseCannotInsert() {
  RaiseRuntimeError(kInvalidProcedureCall, "The node cannot be inserted here.");
}

}  // namespace

// Wrap and Node compare against *main to tell the document's root from the scratch root and other
// tree roots.
XmlStore::XmlStore() : main(std::make_unique<pugi::xml_document>()) {}

XmlNodePtr Access::Wrap(const std::shared_ptr<XmlStore>& store, pugi::xml_node node,
                        pugi::xml_attribute attribute) {
  if (!node) return nullptr;
  // Only the main tree's root maps to the document object; the scratch root and any other root
  // give nullptr, which is how ParentNode of a detached node comes out as nullptr.
  if (!attribute && node.type() == pugi::node_document)
    return node == *store->main ? DocumentOf(store) : nullptr;
  const void* key = KeyOf(node, attribute);
  auto found = store->nodes.find(key);
  if (found != store->nodes.end()) {
    // An entry whose object is already being destroyed fails to lock; a new object then replaces
    // the entry, and the old object's destructor sees the entry is no longer its own and leaves it
    // alone.
    if (auto alive = found->second->weak_from_this().lock())
      return std::dynamic_pointer_cast<XmlNode>(alive);
  }
  // The registry holds only a raw pointer, so the caller's shared pointer alone keeps the object
  // alive; the destructor removes the entry.
  auto created = std::make_shared<XmlNode>(PassKey(), store, node, attribute);
  store->nodes[key] = created.get();
  return created;
}

// The store holds the document object weakly, so one object is reused while some host holds it,
// and a new one is made and remembered otherwise.
XmlDocumentPtr Access::DocumentOf(const std::shared_ptr<XmlStore>& store) {
  if (auto alive = store->document.lock()) return alive;
  auto created = std::make_shared<XmlDocument>(PassKey(), store);
  store->document = created;
  return created;
}

// Moves a registered object's entry to the `to` registry under the copy's key and makes the object
// refer to the copy; when no object stands for the node, nothing happens.
void Access::Repoint(XmlStore& from, pugi::xml_node node, pugi::xml_attribute attribute,
                     const std::shared_ptr<XmlStore>& to, pugi::xml_node copyNode,
                     pugi::xml_attribute copyAttribute) {
  auto found = from.nodes.find(KeyOf(node, attribute));
  if (found == from.nodes.end()) return;
  XmlNode* object = found->second;
  from.nodes.erase(found);
  object->store_ = to;
  object->node_ = copyNode;
  object->attribute_ = copyAttribute;
  to->nodes[KeyOf(copyNode, copyAttribute)] = object;
}

// Copies `original` under `parent`, repoints every registered object in the subtree (nodes and
// attributes) to its copy, then removes the original. Trees with different roots take this path,
// as AppendChild shows; it is also used with `from` equal to `to` to move a node into the scratch
// tree.
pugi::xml_node Access::Transplant(std::shared_ptr<XmlStore> from, pugi::xml_node original,
                                  std::shared_ptr<XmlStore> to, pugi::xml_node parent) {
  pugi::xml_node copy = parent.append_copy(original);
  // When the copy fails, nothing has changed yet, and the null handle tells the caller.
  if (!copy) return copy;
  // With no registered objects in the source store there is nothing to repoint, so the pairing
  // walk is skipped.
  if (!from->nodes.empty()) {
    // append_copy keeps the order of children and attributes, so walking both trees side by
    // side pairs every original with its copy.
    std::vector<std::pair<pugi::xml_node, pugi::xml_node>> pending{{original, copy}};
    while (!pending.empty()) {
      auto [was, now] = pending.back();
      pending.pop_back();
      Repoint(*from, was, pugi::xml_attribute(), to, now, pugi::xml_attribute());
      for (auto a = was.first_attribute(), b = now.first_attribute(); a && b;
           a = a.next_attribute(), b = b.next_attribute())
        Repoint(*from, was, a, to, now, b);
      for (auto a = was.first_child(), b = now.first_child(); a && b;
           a = a.next_sibling(), b = b.next_sibling())
        pending.emplace_back(a, b);
    }
  }
  // Removal comes last: by now every object refers to the copy, so freeing the original leaves
  // nothing dangling.
  original.parent().remove_child(original);
  return copy;
}

// An attribute cannot stand alone in a pugixml tree, so an element under scratch holds the copy;
// that holder is dropped by a later sweep once no object lies inside it.
std::pair<pugi::xml_node, pugi::xml_attribute> Access::DetachedCopy(XmlStore& store,
                                                                    pugi::xml_attribute attribute) {
  pugi::xml_node holder = store.scratch.append_child(pugi::node_element);
  holder.set_name("detached-attribute");
  return {holder, holder.append_copy(attribute)};
}

// Three strategies. For a whole tree, any object whose root is that tree counts. With few objects,
// each object's ancestor chain is walked; an attribute object's node_ is its owner element, so
// attributes are covered. With many objects, the subtree itself is walked and the registry is
// asked about each node and attribute.
bool Access::HasObjectsIn(const XmlStore& store, pugi::xml_node node) {
  if (store.nodes.empty()) return false;
  if (node.type() == pugi::node_document) {
    for (const auto& entry : store.nodes)
      if (entry.second->node_.root() == node) return true;
    return false;
  }
  if (store.nodes.size() <= kObjectScanLimit) {
    for (const auto& entry : store.nodes)
      for (pugi::xml_node n = entry.second->node_; n; n = n.parent())
        if (n == node) return true;
    return false;
  }
  std::vector<pugi::xml_node> pending{node};
  while (!pending.empty()) {
    pugi::xml_node n = pending.back();
    pending.pop_back();
    if (store.nodes.count(n.internal_object())) return true;
    for (pugi::xml_attribute a : n.attributes())
      if (store.nodes.count(a.internal_object())) return true;
    for (pugi::xml_node c : n.children()) pending.push_back(c);
  }
  return false;
}

// A child holding no objects is deleted outright; otherwise it is moved to scratch so the objects
// stay usable.
void Access::Discard(const std::shared_ptr<XmlStore>& store, pugi::xml_node node) {
  if (HasObjectsIn(*store, node)) {
    Transplant(store, node, store, store->scratch);
    NoteDetached(*store);
  } else {
    node.parent().remove_child(node);
  }
}

// Counts detachments; once the count reaches sweepThreshold, every scratch child and every retired
// tree with no object inside is freed. With the threshold at 64 and 100 scratch children
// surviving, the next sweep comes after 100 more detachments.
void Access::NoteDetached(XmlStore& store) {
  if (++store.detachedSinceSweep < store.sweepThreshold) return;
  std::size_t kept = 0;
  for (pugi::xml_node n = store.scratch.first_child(); n;) {
    // The next sibling is read first because remove_child frees `n`.
    pugi::xml_node next = n.next_sibling();
    if (HasObjectsIn(store, n))
      ++kept;
    else
      store.scratch.remove_child(n);
    n = next;
  }
  std::erase_if(store.retired, [&](const std::unique_ptr<pugi::xml_document>& tree) {
    return !HasObjectsIn(store, *tree);
  });
  // Sweeping again only after as many additions as survived keeps the cost per detached
  // node constant however many stay alive.
  store.detachedSinceSweep = 0;
  store.sweepThreshold = std::max<std::size_t>(64, kept);
}

// A deep copy takes every top-level child of the document, the declaration and comments included;
// a shallow copy is an empty store.
std::shared_ptr<XmlStore> Access::CopyOf(const pugi::xml_document& source, bool deep) {
  auto copy = std::make_shared<XmlStore>();
  if (deep)
    for (pugi::xml_node child : source.children()) copy->main->append_copy(child);
  return copy;
}

}  // namespace xml_internal

using xml_internal::Access;
using xml_internal::KeyOf;
using xml_internal::PassKey;
using xml_internal::RaiseCannotInsert;
using xml_internal::XmlStore;

namespace {

struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
};

// Attribute values escaped as pugixml escapes them when it prints an element.
std::string EscapedAttributeValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        if (static_cast<unsigned char>(c) < 32)
          out += "&#" + std::to_string(static_cast<int>(c)) + ";";
        else
          out += c;
    }
  }
  return out;
}

}  // namespace

XmlNode::XmlNode(PassKey, std::shared_ptr<XmlStore> store, pugi::xml_node node,
                 pugi::xml_attribute attribute)
    : store_(std::move(store)), node_(node), attribute_(attribute) {}

XmlNode::XmlNode(PassKey, std::shared_ptr<XmlStore> store)
    : store_(std::move(store)), isDocument_(true) {}

// Document objects are not in the registry, so they have nothing to remove.
XmlNode::~XmlNode() {
  if (isDocument_ || !store_) return;
  auto found = store_->nodes.find(KeyOf(node_, attribute_));
  // A newer object may have taken the entry over while this one was being released.
  if (found != store_->nodes.end() && found->second == this) store_->nodes.erase(found);
}

// The check runs on every call but writes only when no document object is recorded, so the first
// document object to be used becomes the one handed back.
pugi::xml_node XmlNode::Node() const {
  if (!isDocument_) return node_;
  // Remember the document object the host holds, so that ParentNode and OwnerDocument give
  // back that same object.
  if (store_->document.expired()) {
    auto self = std::dynamic_pointer_cast<const XmlDocument>(weak_from_this().lock());
    if (self) store_->document = std::const_pointer_cast<XmlDocument>(self);
  }
  return *store_->main;
}

pugi::xml_node XmlNode::NativeNode() const { return Node(); }

pugi::xml_node XmlNode::AppendNativeElement(const std::string& name) {
  // An attribute object's node_ is its owner element, so attribute_ must be tested before node_'s
  // type; the same test opens the other element-only members.
  if (attribute_ || isDocument_ || node_.type() != pugi::node_element)
    RaiseRuntimeError(kInvalidProcedureCall, "Only an element can hold the new element.");
  return node_.append_child(name.c_str());
}

std::string XmlNode::NodeName() const {
  if (isDocument_) return "#document";
  if (attribute_) return attribute_.name();
  switch (node_.type()) {
    case pugi::node_element:
    case pugi::node_pi:
      return node_.name();
    case pugi::node_pcdata:
      return "#text";
    case pugi::node_cdata:
      return "#cdata-section";
    case pugi::node_comment:
      return "#comment";
    case pugi::node_declaration:
      return "xml";
    case pugi::node_doctype: {
      // pugixml keeps the whole doctype contents as the value; the name runs to the first white
      // space or '[', so "Root SYSTEM \"r.dtd\"" gives "Root".
      std::string_view value = node_.value();
      return std::string(value.substr(0, value.find_first_of(" \t\r\n[")));
    }
    default:
      return "";
  }
}

int32_t XmlNode::NodeType() const {
  if (isDocument_) return NODE_DOCUMENT;
  if (attribute_) return NODE_ATTRIBUTE;
  switch (node_.type()) {
    case pugi::node_element:
      return NODE_ELEMENT;
    case pugi::node_pcdata:
      return NODE_TEXT;
    case pugi::node_cdata:
      return NODE_CDATA_SECTION;
    case pugi::node_comment:
      return NODE_COMMENT;
    case pugi::node_pi:
    case pugi::node_declaration:
      return NODE_PROCESSING_INSTRUCTION;
    case pugi::node_doctype:
      return NODE_DOCUMENT_TYPE;
    default:
      return NODE_DOCUMENT;
  }
}

std::string XmlNode::Text() const {
  if (attribute_) return attribute_.value();
  return NativeText(Node());
}

// A pre-order walk without recursion or a stack: descend to a first child, otherwise climb until a
// next sibling exists, and stop on climbing back to `node`. For <A>x<B>y</B><!--c-->z</A> the pass
// collects x, y and z and gives "xyz".
std::string NativeText(pugi::xml_node node) {
  switch (node.type()) {
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi:
      return node.value();
    case pugi::node_element:
    case pugi::node_document:
      break;
    default:
      return "";
  }
  std::string text;
  pugi::xml_node at = node.first_child();
  while (at) {
    if (at.type() == pugi::node_pcdata || at.type() == pugi::node_cdata) text += at.value();
    if (at.first_child()) {
      at = at.first_child();
      continue;
    }
    while (at != node && !at.next_sibling()) at = at.parent();
    if (at == node) break;
    at = at.next_sibling();
  }
  return text;
}

void XmlNode::SetText(const std::string& text) {
  if (isDocument_) RaiseRuntimeError(kInvalidProcedureCall, "The document has no text to set.");
  if (attribute_) {
    attribute_.set_value(text.data(), text.size());
    return;
  }
  switch (node_.type()) {
    case pugi::node_element:
      // Each child goes through Discard so that held child objects survive detached; `next` is
      // read first because Discard takes the child out.
      for (pugi::xml_node child = node_.first_child(); child;) {
        pugi::xml_node next = child.next_sibling();
        Access::Discard(store_, child);
        child = next;
      }
      if (!text.empty()) node_.append_child(pugi::node_pcdata).set_value(text.data(), text.size());
      return;
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi:
      node_.set_value(text.data(), text.size());
      return;
    default:
      RaiseRuntimeError(kInvalidProcedureCall, "This node has no text to set.");
  }
}

Variant XmlNode::GetAttribute(const std::string& name) const {
  if (attribute_ || isDocument_ || node_.type() != pugi::node_element) return Variant::Null();
  pugi::xml_attribute found = node_.attribute(name.c_str());
  return found ? Variant(std::string(found.value())) : Variant::Null();
}

void XmlNode::SetAttribute(const std::string& name, const Variant& value) {
  if (attribute_ || isDocument_ || node_.type() != pugi::node_element)
    RaiseRuntimeError(kInvalidProcedureCall, "Only an element has attributes.");
  if (name.empty()) RaiseRuntimeError(kInvalidProcedureCall, "An attribute needs a name.");
  // CStr runs before the attribute is looked up or added, so a value it rejects leaves no new
  // empty attribute behind.
  const std::string text = CStr(value);
  pugi::xml_attribute target = node_.attribute(name.c_str());
  if (!target) target = node_.append_attribute(name.c_str());
  target.set_value(text.data(), text.size());
}

void XmlNode::RemoveAttribute(const std::string& name) {
  if (attribute_ || isDocument_ || node_.type() != pugi::node_element) return;
  pugi::xml_attribute found = node_.attribute(name.c_str());
  if (!found) return;
  // When an object holds the attribute, it is repointed to a detached copy before the removal,
  // because the registry key is the original's internal object, which the removal frees.
  if (store_->nodes.count(found.internal_object())) {
    auto [holder, copy] = Access::DetachedCopy(*store_, found);
    Access::Repoint(*store_, node_, found, store_, holder, copy);
    node_.remove_attribute(found);
    Access::NoteDetached(*store_);
    return;
  }
  node_.remove_attribute(found);
}

XmlNodeListPtr XmlNode::Attributes() const {
  std::vector<XmlNodePtr> list;
  if (!attribute_ && !isDocument_ && node_.type() == pugi::node_element)
    for (pugi::xml_attribute a : node_.attributes()) list.push_back(Access::Wrap(store_, node_, a));
  return std::make_shared<XmlNodeList>(std::move(list));
}

XmlNodeListPtr XmlNode::ChildNodes() const {
  std::vector<XmlNodePtr> list;
  // Node() makes a document list the main tree's children, its declaration included.
  if (!attribute_)
    for (pugi::xml_node child : Node().children()) list.push_back(Access::Wrap(store_, child));
  return std::make_shared<XmlNodeList>(std::move(list));
}

XmlNodePtr XmlNode::FirstChild() const {
  return attribute_ ? nullptr : Access::Wrap(store_, Node().first_child());
}

XmlNodePtr XmlNode::LastChild() const {
  return attribute_ ? nullptr : Access::Wrap(store_, Node().last_child());
}

XmlNodePtr XmlNode::NextSibling() const {
  // Detached nodes share the scratch tree's root, but they are no siblings of each other.
  if (attribute_ || isDocument_ || node_.parent() == store_->scratch) return nullptr;
  return Access::Wrap(store_, node_.next_sibling());
}

XmlNodePtr XmlNode::PreviousSibling() const {
  if (attribute_ || isDocument_ || node_.parent() == store_->scratch) return nullptr;
  return Access::Wrap(store_, node_.previous_sibling());
}

XmlNodePtr XmlNode::ParentNode() const {
  if (attribute_ || isDocument_) return nullptr;
  // For a detached node, the parent is the scratch root, which Wrap answers with nullptr.
  return Access::Wrap(store_, node_.parent());
}

XmlDocumentPtr XmlNode::OwnerDocument() const {
  return isDocument_ ? nullptr : Access::DocumentOf(store_);
}

XmlNodePtr XmlNode::AppendChild(const XmlNodePtr& child) {
  if (!child || child->isDocument_ || child->attribute_ || attribute_) RaiseCannotInsert();
  pugi::xml_node parent = Node();
  const pugi::xml_node moving = child->node_;
  // Appending the current top element to the document again is allowed, since it only moves to the
  // end.
  if (isDocument_ && moving.type() == pugi::node_element) {
    const pugi::xml_node top = store_->main->document_element();
    if (top && top != moving)
      RaiseRuntimeError(kInvalidProcedureCall,
                        "Only one top level element is allowed in an XML document.");
  }
  // Within one tree, pugixml moves the node in place; a null result raises. A node from another
  // document, or from this store's scratch tree, has a different root and is transplanted from the
  // child's store.
  if (moving.root() == parent.root()) {
    if (!parent.append_move(moving)) RaiseCannotInsert();
  } else if (!Access::Transplant(child->store_, moving, store_, parent)) {
    RaiseCannotInsert();
  }
  return child;
}

XmlNodePtr XmlNode::RemoveChild(const XmlNodePtr& child) {
  if (!child || child->isDocument_ || child->attribute_ || attribute_ ||
      child->node_.parent() != Node())
    RaiseRuntimeError(kInvalidProcedureCall, "The node is not a child of this node.");
  // Transplant rather than Discard, because the caller holds `child`, and Transplant repoints it
  // to its place in scratch.
  Access::Transplant(store_, child->node_, store_, store_->scratch);
  Access::NoteDetached(*store_);
  return child;
}

XmlNodePtr XmlNode::CloneNode(bool deep) const {
  // The clone gets a store of its own, so it is a separate document with its own document object.
  if (isDocument_) return Access::DocumentOf(Access::CopyOf(*store_->main, deep));
  XmlNodePtr clone;
  if (attribute_) {
    auto [holder, copy] = Access::DetachedCopy(*store_, attribute_);
    clone = Access::Wrap(store_, holder, copy);
  } else {
    pugi::xml_node copy;
    // Text, comment and other non-element nodes are copied whole; only a shallow element drops its
    // children and keeps its name and attributes.
    if (deep || node_.type() != pugi::node_element) {
      copy = store_->scratch.append_copy(node_);
    } else {
      copy = store_->scratch.append_child(node_.name());
      for (pugi::xml_attribute a : node_.attributes()) copy.append_copy(a);
    }
    clone = Access::Wrap(store_, copy);
  }
  // The sweep runs after Wrap has registered the clone, so the clone counts as held and survives
  // it.
  Access::NoteDetached(*store_);
  return clone;
}

namespace {

// The context node XPath evaluates against.
pugi::xpath_node ContextOf(pugi::xml_node node, pugi::xml_attribute attribute) {
  // An attribute context needs its owner element to be a valid XPath node.
  return attribute ? pugi::xpath_node(attribute, node) : pugi::xpath_node(node);
}

const pugi::xpath_query& NodeSetQuery(const std::string& xpath, const XPathVariables& variables) {
  const pugi::xpath_query& query = CompiledXPath(xpath, variables);
  // Expressions that give a number, string or Boolean, such as "count(*)", are refused here.
  if (query.return_type() != pugi::xpath_type_node_set)
    RaiseRuntimeError(kInvalidProcedureCall, "Expression does not select nodes: " + xpath);
  return query;
}

}  // namespace

XmlNodeListPtr XmlNode::SelectNodes(const std::string& xpath,
                                    const XPathVariables& variables) const {
  const pugi::xml_node node = Node();
  pugi::xpath_node_set found =
      NodeSetQuery(xpath, variables).evaluate_node_set(ContextOf(node, attribute_));
  // Sorting puts the hits in document order.
  found.sort();
  // Every detached node lives under the scratch tree's root; a path that climbs to the root
  // must not reach the other detached nodes.
  const bool detached = node.root() == store_->scratch;
  const pugi::xml_node top = detached ? xml_internal::TopLevelOf(node) : pugi::xml_node();
  std::vector<XmlNodePtr> list;
  list.reserve(found.size());
  for (const pugi::xpath_node& hit : found) {
    // An attribute hit is wrapped with its parent element, in the same way as Attributes.
    const pugi::xml_node owner = hit.attribute() ? hit.parent() : hit.node();
    if (detached && xml_internal::TopLevelOf(owner) != top) continue;
    list.push_back(Access::Wrap(store_, owner, hit.attribute()));
  }
  return std::make_shared<XmlNodeList>(std::move(list));
}

XmlNodePtr XmlNode::SelectSingleNode(const std::string& xpath,
                                     const XPathVariables& variables) const {
  const pugi::xml_node node = Node();
  // The first hit from evaluate_node could lie in another detached subtree, so detached contexts
  // go through the filtered list; Item(0) gives nullptr when it is empty.
  if (node.root() == store_->scratch) {
    XmlNodeListPtr all = SelectNodes(xpath, variables);
    return all->Item(0);
  }
  const pugi::xpath_node hit =
      NodeSetQuery(xpath, variables).evaluate_node(ContextOf(node, attribute_));
  // When nothing matches, the hit holds a null node, and Wrap answers nullptr.
  return hit.attribute() ? Access::Wrap(store_, hit.parent(), hit.attribute())
                         : Access::Wrap(store_, hit.node());
}

std::string XmlNode::Xml() const {
  if (attribute_)
    return std::string(attribute_.name()) + "=\"" + EscapedAttributeValue(attribute_.value()) +
           "\"";
  StringWriter writer;
  if (isDocument_)
    store_->main->save(writer, "", pugi::format_raw | pugi::format_no_declaration,
                       pugi::encoding_utf8);
  else
    node_.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
  return std::move(writer.text);
}

XmlNodeList::XmlNodeList(std::vector<XmlNodePtr> nodes) : nodes_(std::move(nodes)) {}

int32_t XmlNodeList::Length() const { return static_cast<int32_t>(nodes_.size()); }

XmlNodePtr XmlNodeList::Item(int32_t index) const {
  // Example: on a list of length 3, Item(3) and Item(-1) both give nullptr.
  if (index < 0 || index >= Length()) return nullptr;
  return nodes_[static_cast<size_t>(index)];
}

}  // namespace cvkit
