#pragma once
// Internal to the XML facade: the contents a document and its nodes share, and the
// bookkeeping that keeps every node object valid while the tree changes.
//
// pugixml frees a node the moment it leaves its tree and cannot move nodes between
// documents. The DOM lets a removed node live on and lets nodes move anywhere. So each store
// keeps, beside the document's own tree, a scratch tree for detached nodes, and a registry
// of the node objects alive (one per tree node). Whatever would free or move a node that an
// object still refers to copies it to its new place first and re-points the objects at the
// copy; nothing is freed while an object refers to it. Detached nodes that no object refers
// to any more are swept from the scratch tree from time to time.

#include <cstddef>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cvkit/xml/xml_node.h"

namespace cvkit::xml_internal {

struct XmlStore {
  XmlStore();

  // The document's own tree. Replaced (and the old one retired) when a load would otherwise
  // free nodes that objects still refer to.
  std::unique_ptr<pugi::xml_document> main;
  // Detached nodes: created, cloned or removed, not (yet) in the document's tree.
  pugi::xml_document scratch;
  // Old trees that node objects still refer to.
  std::vector<std::unique_ptr<pugi::xml_document>> retired;
  // The node object of each tree node or attribute that has one, by pugixml's address.
  std::unordered_map<const void*, XmlNode*> nodes;
  // The document object, when one is alive.
  std::weak_ptr<XmlDocument> document;
  std::string parseError;
  // Detached nodes added since the last sweep, and how many trigger the next one.
  std::size_t detachedSinceSweep = 0;
  std::size_t sweepThreshold = 64;
};

// The operations that need the node objects' insides.
struct Access {
  // The one node object of `node` (or of `attribute` of `node`), made on first request;
  // nullptr for an empty node. The document root gives the document object.
  static XmlNodePtr Wrap(const std::shared_ptr<XmlStore>& store, pugi::xml_node node,
                         pugi::xml_attribute attribute = pugi::xml_attribute());

  // The document object of `store`, made when none is alive.
  static XmlDocumentPtr DocumentOf(const std::shared_ptr<XmlStore>& store);

  // Copies `original` (of `from`) as the last child of `parent` (of `to`), re-points every
  // node object inside it at the copy and deletes the original. Returns the copy, or an
  // empty node (changing nothing) when `parent` cannot hold such a child.
  static pugi::xml_node Transplant(std::shared_ptr<XmlStore> from, pugi::xml_node original,
                                   std::shared_ptr<XmlStore> to, pugi::xml_node parent);

  // Moves the node object of `node` (or of its `attribute`) in `from`, if there is one, to
  // `copyNode` (or its `copyAttribute`) in `to`.
  static void Repoint(XmlStore& from, pugi::xml_node node, pugi::xml_attribute attribute,
                      const std::shared_ptr<XmlStore>& to, pugi::xml_node copyNode,
                      pugi::xml_attribute copyAttribute);

  // A detached copy of `attribute` in the scratch tree of `store`, with its holder element:
  // attributes cannot stand alone in pugixml, so each detached one has a holder of its own.
  static std::pair<pugi::xml_node, pugi::xml_attribute> DetachedCopy(XmlStore& store,
                                                                     pugi::xml_attribute attribute);

  // Takes `node` out of its tree: deleted when no node object refers into it, else moved to
  // the scratch tree.
  static void Discard(const std::shared_ptr<XmlStore>& store, pugi::xml_node node);

  // True when a node object refers to `node`, one of its attributes or a descendant.
  static bool HasObjectsIn(const XmlStore& store, pugi::xml_node node);

  // Records that a detached node was added, and sweeps the scratch tree when enough have
  // been. Call it only after the new node's object exists.
  static void NoteDetached(XmlStore& store);

  // A new store whose main tree holds copies of `source`'s children (none when !deep).
  static std::shared_ptr<XmlStore> CopyOf(const pugi::xml_document& source, bool deep);
};

}  // namespace cvkit::xml_internal
