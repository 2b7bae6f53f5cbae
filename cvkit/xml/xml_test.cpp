/*
 * Tests for the XML document and node objects and the XPath helpers they use. They check that
 * loaded text serialises back unchanged, that bad text is rejected, how trees are built, read and
 * edited, and how cloning and moves between documents behave. Node objects stay usable after their
 * nodes are removed, replaced, reloaded or swept, and each node keeps a single object. Further
 * tests cover XPath context and quoting, the bound on the per-thread cache of compiled
 * expressions, and saving to and loading from files. Node objects are compared by pointer
 * throughout, so EXPECT_EQ on two lookups checks that they give the very same object.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cvkit/automation/error.h"
#include "cvkit/xml/xml_document.h"
#include "cvkit/xml/xpath.h"
#include "cvkit/testing/test_helpers.h"

namespace cvkit {
namespace {

// Collects NodeName of each node in list order, so a whole list can be checked with one vector
// comparison.
std::vector<std::string> NamesOf(const XmlNodeListPtr& list) {
  std::vector<std::string> names;
  for (const XmlNodePtr& node : list) names.push_back(node->NodeName());
  return names;
}

// Xml() must give back exactly the loaded text: a declaration appears only when the source had
// one, entities are escaped again as written, and comments, CDATA and processing instructions are
// kept where they were.
TEST(XmlDocumentTest, SerialisesWhatItLoadedWithoutAddingDeclarationOrBom) {
  const std::vector<std::string> texts = {
      "<Root/>",
      "<?xml version=\"1.0\"?><Root a=\"1\"><!--note--><Item>x &amp; y &lt; "
      "z</Item><Empty/></Root>",
      "<Root><![CDATA[<raw>]]><?target data?></Root>",
  };
  for (const std::string& text : texts) {
    auto doc = std::make_shared<XmlDocument>();
    ASSERT_TRUE(doc->LoadXml(text)) << text << ": " << doc->ParseError();
    EXPECT_EQ(doc->Xml(), text);
    EXPECT_EQ(doc->ParseError(), "");
  }
  // The three prefix bytes are accepted by LoadXml but do not appear in the serialised output.
  auto withBom = std::make_shared<XmlDocument>();
  ASSERT_TRUE(withBom->LoadXml("\xEF\xBB\xBF<Root/>"));
  EXPECT_EQ(withBom->Xml(), "<Root/>");
}

// Each bad text includes the empty string, unclosed or mismatched tags, two root elements and a
// comment with no element.
TEST(XmlDocumentTest, RejectsTextThatIsNoSingleDocumentAndStaysEmpty) {
  const std::vector<std::string> bad = {"",           "<a>",      "<a></b>",
                                        "plain text", "<a/><b/>", "<!-- only a comment -->"};
  for (const std::string& text : bad) {
    // The document starts with content, so the checks below show that a failed load empties it
    // rather than leaving <Old/> in place.
    auto doc = XmlDocument::FromText("<Old/>");
    EXPECT_FALSE(doc->LoadXml(text)) << text;
    EXPECT_NE(doc->ParseError(), "") << text;
    EXPECT_EQ(doc->DocumentElement(), nullptr) << text;
    EXPECT_EQ(doc->Xml(), "") << text;
    // FromText raises the error instead of returning a document.
    EXPECT_EQ(ErrorNumberOf([&] { XmlDocument::FromText(text); }), kInvalidProcedureCall);
  }
  // A later successful load clears the message left by the failed one.
  auto doc = std::make_shared<XmlDocument>();
  EXPECT_FALSE(doc->LoadXml("<a>"));
  EXPECT_TRUE(doc->LoadXml("<a/>"));
  EXPECT_EQ(doc->ParseError(), "");
}

TEST(XmlDocumentTest, BuildsADocumentFromCreatedNodes) {
  auto doc = std::make_shared<XmlDocument>();
  XmlNodePtr root = doc->CreateElement("Root");
  // A created element has no parent until it is appended, though it already belongs to doc.
  EXPECT_EQ(root->ParentNode(), nullptr);  // detached until appended
  doc->AppendChild(root);
  XmlNodePtr item = doc->CreateElement("Item");
  root->AppendChild(item);
  // The objects created before appending go on referring to the nodes in the tree.
  item->AppendChild(doc->CreateTextNode("4 < 5"));
  // An int32 Variant is written as its decimal text, and the "<" in the text node is escaped on
  // output.
  item->SetAttribute("Code", Variant(int32_t{42}));
  EXPECT_EQ(doc->Xml(), "<Root><Item Code=\"42\">4 &lt; 5</Item></Root>");
  EXPECT_EQ(item->ParentNode(), root);
  EXPECT_EQ(root->ParentNode(), doc);
  EXPECT_EQ(item->OwnerDocument(), doc);
  EXPECT_EQ(doc->DocumentElement(), root);

  // Each call must raise kInvalidProcedureCall: a second element under the document, appending an
  // ancestor into its descendant, appending a node to itself, and a null child. The serialisation
  // afterwards shows the tree was left unchanged.
  EXPECT_EQ(ErrorNumberOf([&] { doc->AppendChild(doc->CreateElement("Second")); }),
            kInvalidProcedureCall);
  EXPECT_EQ(ErrorNumberOf([&] { item->AppendChild(root); }), kInvalidProcedureCall);
  EXPECT_EQ(ErrorNumberOf([&] { item->AppendChild(item); }), kInvalidProcedureCall);
  EXPECT_EQ(ErrorNumberOf([&] { item->AppendChild(nullptr); }), kInvalidProcedureCall);
  EXPECT_EQ(doc->Xml(), "<Root><Item Code=\"42\">4 &lt; 5</Item></Root>");
}

// Text joins text and CDATA descendants in document order, keeping their spaces, and skips
// comments and processing instructions. A comment node asked directly still gives its own content.
TEST(XmlNodeTest, TextJoinsTheTextOfEveryDescendant) {
  auto doc = XmlDocument::FromText(
      "<p>Hello <b>big <i>bold</i></b> world<!--not text--><?pi not text?><![CDATA[ <x> ]]></p>");
  XmlNodePtr p = doc->DocumentElement();
  EXPECT_EQ(p->Text(), "Hello big bold world <x> ");
  EXPECT_EQ(doc->Text(), p->Text());
  EXPECT_EQ(p->SelectSingleNode("b/i")->Text(), "bold");
  EXPECT_EQ(p->SelectSingleNode("comment()")->Text(), "not text");

  // SetText replaces every child with one escaped text node. An empty string leaves no children,
  // so the element serialises self-closing. The document node refuses SetText.
  p->SetText("plain & simple");
  EXPECT_EQ(p->Xml(), "<p>plain &amp; simple</p>");
  EXPECT_EQ(p->ChildNodes()->Length(), 1);
  p->SetText("");
  EXPECT_EQ(p->Xml(), "<p/>");
  EXPECT_EQ(ErrorNumberOf([&] { doc->SetText("x"); }), kInvalidProcedureCall);
}

TEST(XmlNodeTest, ReadsWritesAndRemovesAttributes) {
  auto doc = XmlDocument::FromText("<Row Id=\"7\" Name=\"a &quot;b&quot;\"/>");
  XmlNodePtr row = doc->DocumentElement();
  // Entities are decoded on reading, and a missing attribute gives a Null Variant rather than an
  // empty string.
  EXPECT_EQ(row->GetAttribute("Id").StringRef(), "7");
  EXPECT_EQ(row->GetAttribute("Name").StringRef(), "a \"b\"");
  EXPECT_TRUE(row->GetAttribute("Missing").IsNull());

  // Setting an existing name keeps its place. New names are appended, which gives the order Id,
  // Name, Active, Note. A true Boolean is stored as "True".
  row->SetAttribute("Active", Variant(true));
  row->SetAttribute("Id", Variant("8"));
  row->SetAttribute("Note", Variant("<'&'>"));
  EXPECT_EQ(NamesOf(row->Attributes()), (std::vector<std::string>{"Id", "Name", "Active", "Note"}));
  EXPECT_EQ(row->GetAttribute("Active").StringRef(), "True");
  // Reparsing the serialised text shows the special characters in Note were escaped and come back
  // intact.
  auto reread = XmlDocument::FromText(doc->Xml());
  EXPECT_EQ(reread->DocumentElement()->GetAttribute("Note").StringRef(), "<'&'>");
  EXPECT_EQ(ErrorNumberOf([&] { row->SetAttribute("X", Variant::Null()); }), kInvalidUseOfNull);

  // Item(1) is Name. Its Xml is name="escaped value", and ParentNode of an attribute object is
  // nullptr.
  XmlNodePtr name = row->Attributes()->Item(1);
  EXPECT_EQ(name->NodeType(), NODE_ATTRIBUTE);
  EXPECT_EQ(name->Text(), "a \"b\"");
  EXPECT_EQ(name->Xml(), "Name=\"a &quot;b&quot;\"");
  EXPECT_EQ(name->ParentNode(), nullptr);

  // Removing a name that is not there does nothing. The name object taken before the removal keeps
  // its value afterwards. The document node itself cannot hold attributes.
  row->RemoveAttribute("Name");
  row->RemoveAttribute("NotThere");
  EXPECT_TRUE(row->GetAttribute("Name").IsNull());
  EXPECT_EQ(name->Text(), "a \"b\"");  // the held attribute lives on, detached
  EXPECT_EQ(ErrorNumberOf([&] { doc->SetAttribute("A", Variant("1")); }), kInvalidProcedureCall);
}

TEST(XmlNodeTest, ChildNodesIncludeTextCommentsAndInstructions) {
  auto doc =
      XmlDocument::FromText("<?xml version=\"1.0\"?><r>t<!--c--><e/><?pi d?><![CDATA[z]]></r>");
  XmlNodeListPtr children = doc->DocumentElement()->ChildNodes();
  std::vector<int32_t> types;
  for (const XmlNodePtr& child : children) types.push_back(child->NodeType());
  // Child types come in document order. Node names follow the DOM conventions, and a processing
  // instruction is named by its target.
  EXPECT_EQ(types, (std::vector<int32_t>{NODE_TEXT, NODE_COMMENT, NODE_ELEMENT,
                                         NODE_PROCESSING_INSTRUCTION, NODE_CDATA_SECTION}));
  EXPECT_EQ(NamesOf(children),
            (std::vector<std::string>{"#text", "#comment", "e", "pi", "#cdata-section"}));
  // Item outside 0..Length-1 gives nullptr at either end instead of raising.
  EXPECT_EQ(children->Item(5), nullptr);
  EXPECT_EQ(children->Item(-1), nullptr);
  // The declaration counts as a child of the document under the name "xml".
  EXPECT_EQ(NamesOf(doc->ChildNodes()), (std::vector<std::string>{"xml", "r"}));
  EXPECT_EQ(doc->NodeType(), NODE_DOCUMENT);
  EXPECT_EQ(doc->NodeName(), "#document");
  // Sibling and last-child navigation give the same objects that Item gave.
  EXPECT_EQ(children->Item(0)->NextSibling(), children->Item(1));
  EXPECT_EQ(children->Item(1)->PreviousSibling(), children->Item(0));
  EXPECT_EQ(doc->DocumentElement()->LastChild(), children->Item(4));
}

TEST(XmlNodeTest, CloneIsDetachedShallowOrDeep) {
  auto doc = XmlDocument::FromText("<r><Item Code=\"A\"><Name>Alpha</Name></Item></r>");
  XmlNodePtr item = doc->SelectSingleNode("/r/Item");

  // A shallow clone keeps the attributes but no children. A deep clone copies the whole subtree.
  // Both are detached, yet their owner is the source document.
  XmlNodePtr shallow = item->CloneNode(false);
  EXPECT_EQ(shallow->Xml(), "<Item Code=\"A\"/>");
  XmlNodePtr deep = item->CloneNode(true);
  EXPECT_EQ(deep->Xml(), item->Xml());
  EXPECT_EQ(deep->ParentNode(), nullptr);
  EXPECT_EQ(deep->OwnerDocument(), doc);

  // Editing the clone leaves the original's text alone. Appending the clone then gives the root a
  // second Item.
  deep->SelectSingleNode("Name")->SetText("Changed");
  EXPECT_EQ(item->Text(), "Alpha");
  doc->DocumentElement()->AppendChild(deep);
  EXPECT_EQ(doc->Xml(),
            "<r><Item Code=\"A\"><Name>Alpha</Name></Item><Item Code=\"A\"><Name>Changed</Name>"
            "</Item></r>");

  // Cloning the document gives an XmlDocument whose tree is independent, shown by editing the copy
  // and comparing.
  auto copy = std::dynamic_pointer_cast<XmlDocument>(doc->CloneNode(true));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Xml(), doc->Xml());
  copy->DocumentElement()->SetText("");
  EXPECT_NE(copy->Xml(), doc->Xml());
}

TEST(XmlNodeTest, AppendMovesANodeAcrossDocumentsWithEveryHeldObject) {
  auto source = XmlDocument::FromText("<s><Rec Id=\"1\"><Name>Ann</Name></Rec><Keep/></s>");
  auto target = XmlDocument::FromText("<t/>");
  XmlNodePtr rec = source->SelectSingleNode("/s/Rec");
  XmlNodePtr name = rec->SelectSingleNode("Name");
  XmlNodePtr id = rec->SelectSingleNode("@Id");

  // AppendChild returns the same object it was given. Rec leaves the source, and its owner and
  // parent become those of the target.
  EXPECT_EQ(target->DocumentElement()->AppendChild(rec), rec);
  EXPECT_EQ(source->Xml(), "<s><Keep/></s>");
  EXPECT_EQ(target->Xml(), "<t><Rec Id=\"1\"><Name>Ann</Name></Rec></t>");
  EXPECT_EQ(rec->OwnerDocument(), target);
  EXPECT_EQ(rec->ParentNode(), target->DocumentElement());
  // Objects held for nodes inside the moved one follow it.
  name->SetText("Bea");
  id->SetText("2");
  EXPECT_EQ(target->Xml(), "<t><Rec Id=\"2\"><Name>Bea</Name></Rec></t>");
  EXPECT_EQ(name->OwnerDocument(), target);
  // A fresh lookup in the target gives the object held from before the move.
  EXPECT_EQ(target->SelectSingleNode("/t/Rec/Name"), name);
}

TEST(XmlNodeTest, NodesOutliveTheirDocumentVariable) {
  // item is declared outside the block, so it outlives doc. Its owner document, parent and text
  // must still be reachable through it.
  XmlNodePtr item;
  {
    auto doc = XmlDocument::FromText("<r><Item>one</Item></r>");
    item = doc->SelectSingleNode("/r/Item");
  }
  EXPECT_EQ(item->Text(), "one");
  EXPECT_EQ(item->OwnerDocument()->Xml(), "<r><Item>one</Item></r>");
  EXPECT_EQ(item->ParentNode()->NodeName(), "r");

  // An element created by a temporary document stays usable after that document is destroyed.
  XmlNodePtr created = XmlDocument().CreateElement("Loose");
  created->SetAttribute("A", Variant("1"));
  EXPECT_EQ(created->Xml(), "<Loose A=\"1\"/>");
}

TEST(XmlNodeTest, RemovedAndReplacedNodesStayUsable) {
  auto doc = XmlDocument::FromText("<r><a><x>1</x></a><b>2</b></r>");
  XmlNodePtr root = doc->DocumentElement();
  XmlNodePtr a = root->FirstChild();
  XmlNodePtr x = a->FirstChild();
  XmlNodePtr b = root->LastChild();

  // RemoveChild returns the removed object. The removed node keeps its subtree, so x still has a
  // as its parent. Removing it again raises because it is no longer a child.
  EXPECT_EQ(root->RemoveChild(a), a);
  EXPECT_EQ(doc->Xml(), "<r><b>2</b></r>");
  EXPECT_EQ(a->ParentNode(), nullptr);
  EXPECT_EQ(a->NextSibling(), nullptr);
  EXPECT_EQ(x->ParentNode(), a);
  EXPECT_EQ(ErrorNumberOf([&] { root->RemoveChild(a); }), kInvalidProcedureCall);

  // SetText drops b from the tree while b is still held. Appending a afterwards puts it after the
  // new text.
  root->SetText("gone");  // b leaves the tree but the object held for it does not dangle
  EXPECT_EQ(b->Xml(), "<b>2</b>");
  root->AppendChild(a);
  EXPECT_EQ(doc->Xml(), "<r>gone<a><x>1</x></a></r>");
  EXPECT_EQ(x->ParentNode(), a);

  // After LoadXml replaces the tree, the old root object still serialises the earlier content,
  // while DocumentElement gives the new tree's root.
  XmlNodePtr old = root;
  ASSERT_TRUE(doc->LoadXml("<fresh/>"));
  EXPECT_EQ(old->Xml(), "<r>gone<a><x>1</x></a></r>");
  EXPECT_EQ(doc->DocumentElement()->NodeName(), "fresh");
}

TEST(XmlNodeTest, HeldDetachedNodesSurviveTheSweepOfDroppedOnes) {
  auto doc = std::make_shared<XmlDocument>();
  XmlNodePtr kept = doc->CreateElement("Kept");
  kept->AppendChild(doc->CreateTextNode("still here"));
  // Each iteration makes two detached nodes that nothing holds. That passes the store's default
  // sweep threshold of 64 many times over while kept is held.
  for (int i = 0; i < 1000; ++i) doc->CreateElement("Dropped")->CloneNode(true);
  EXPECT_EQ(kept->Xml(), "<Kept>still here</Kept>");

  // Many held objects at once: the tree is searched for them rather than the other way round.
  std::string rows;
  for (int i = 0; i < 50; ++i) rows += "<Row><Id>" + std::to_string(i) + "</Id></Row>";
  ASSERT_TRUE(doc->LoadXml("<List>" + rows + "</List>"));
  std::vector<XmlNodePtr> ids;
  for (const XmlNodePtr& id : doc->SelectNodes("/List/Row/Id")) ids.push_back(id);
  // SetText removes all 50 rows while their Id objects are held. The 1000 unheld text nodes that
  // follow push further sweeps, yet each Id keeps its number and its Row parent.
  doc->DocumentElement()->SetText("");
  for (int i = 0; i < 1000; ++i) doc->CreateTextNode("dropped");
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ids[i]->Text(), std::to_string(i));
  EXPECT_EQ(ids[3]->ParentNode()->Xml(), "<Row><Id>3</Id></Row>");
}

TEST(XmlNodeTest, LookupsOfOneNodeGiveOneObject) {
  auto doc = XmlDocument::FromText("<r><a/></r>");
  // Two different lookups of one node give one object. The document element's parent is the
  // document, and the document has neither a parent nor an owner.
  EXPECT_EQ(doc->SelectSingleNode("/r/a"), doc->DocumentElement()->FirstChild());
  EXPECT_EQ(doc->DocumentElement()->ParentNode(), doc);
  EXPECT_EQ(doc->ParentNode(), nullptr);
  EXPECT_EQ(doc->OwnerDocument(), nullptr);
}

TEST(XPathTest, SelectsRelativeToTheContextNode) {
  auto doc = XmlDocument::FromText(
      "<r><g n=\"1\"><Item Code=\"A\"/><Item Code=\"B\"/></g><g n=\"2\"><Item "
      "Code=\"C\"/></g></r>");
  XmlNodePtr second = doc->SelectSingleNode("/r/g[@n = '2']");
  ASSERT_NE(second, nullptr);
  // "Item" reaches only the children of the second g, while "//Item" starts at the root and finds
  // all three. ".." climbs to r, so the first match in document order is code A.
  EXPECT_EQ(second->SelectNodes("Item")->Length(), 1);
  EXPECT_EQ(second->SelectNodes("//Item")->Length(), 3);
  EXPECT_EQ(second->SelectSingleNode("../g/Item/@Code")->Text(), "A");
  EXPECT_EQ(second->SelectSingleNode("Item[@Code = 'A']"), nullptr);

  std::vector<std::string> codes;
  for (const XmlNodePtr& code : doc->SelectNodes("//Item/@Code")) codes.push_back(code->Text());
  EXPECT_EQ(codes, (std::vector<std::string>{"A", "B", "C"}));

  XmlNodePtr code = second->SelectSingleNode("Item/@Code");
  // ".." from an attribute gives its element, even though ParentNode of an attribute object is
  // nullptr.
  EXPECT_EQ(code->SelectSingleNode("..")->NodeName(), "Item");
}

TEST(XPathTest, InvalidOrNonNodeExpressionsRaiseError5) {
  auto doc = XmlDocument::FromText("<r/>");
  // The list holds syntax errors, an expression with a number result, an unbound variable and one
  // with a string result. Each must raise kInvalidProcedureCall with a description. ADD_FAILURE
  // flags any that raise nothing.
  for (const char* xpath : {"//[", "r[", "count(r)", "$unbound", "concat('a', 'b')"}) {
    try {
      doc->SelectNodes(xpath);
      ADD_FAILURE() << xpath << " raised nothing";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), kInvalidProcedureCall) << xpath;
      EXPECT_NE(e.Description(), "") << xpath;
    }
  }
}

TEST(XPathTest, DetachedNodesSeeOnlyTheirOwnTree) {
  auto doc = std::make_shared<XmlDocument>();
  XmlNodePtr a = doc->CreateElement("a");
  a->AppendChild(doc->CreateElement("in"));
  XmlNodePtr b = doc->CreateElement("b");
  b->AppendChild(doc->CreateElement("in"));
  EXPECT_EQ(NamesOf(a->SelectNodes("//*")), (std::vector<std::string>{"a", "in"}));
  EXPECT_EQ(b->SelectSingleNode("/*"), b);
}

TEST(XPathTest, VariablesAndLiteralsMatchExactlyAndCannotBreakOut) {
  // The names mix both quote kinds and include a text that would close the predicate if spliced
  // raw.
  const std::vector<std::string> names = {"O'Brien", "say \"hi\"", "it's \"x\"", "'",
                                          "\"",      "'] | //*['", "plain"};
  auto doc = std::make_shared<XmlDocument>();
  XmlNodePtr root = doc->CreateElement("People");
  doc->AppendChild(root);
  for (const std::string& name : names) {
    XmlNodePtr person = doc->CreateElement("Person");
    person->SetAttribute("Name", Variant(name));
    root->AppendChild(person);
  }
  for (const std::string& name : names) {
    // Selecting by a quoted literal and by a bound variable must each find exactly one person, and
    // the same object.
    XmlNodeListPtr byLiteral = doc->SelectNodes("//Person[@Name = " + XPathLiteral(name) + "]");
    ASSERT_EQ(byLiteral->Length(), 1) << name << " as " << XPathLiteral(name);
    EXPECT_EQ(byLiteral->Item(0)->GetAttribute("Name").StringRef(), name);
    XmlNodeListPtr byVariable = doc->SelectNodes("//Person[@Name = $name]", {{"name", name}});
    ASSERT_EQ(byVariable->Length(), 1) << name;
    EXPECT_EQ(byVariable->Item(0), byLiteral->Item(0));
  }
  EXPECT_EQ(XPathLiteral("ab"), "'ab'");
  EXPECT_EQ(XPathLiteral("O'Brien"), "\"O'Brien\"");
  EXPECT_EQ(XPathLiteral("a'b\"c"), "concat('a', \"'\", 'b\"c')");
}

TEST(XPathTest, CompiledExpressionsStayWithinTheBoundLeastRecentlyUsedFirst) {
  // The cache is per thread, and earlier tests on this thread have filled it, so it is emptied
  // first to make the counts exact.
  ClearCompiledXPaths();
  auto doc = XmlDocument::FromText("<r/>");
  auto path = [](size_t i) { return "/r/a" + std::to_string(i); };
  for (size_t i = 0; i < kCompiledXPathCapacity; ++i) doc->SelectNodes(path(i));
  EXPECT_EQ(CompiledXPathCount(), kCompiledXPathCapacity);
  // Using path(0) again makes it the most recent, so adding "/r/new" at capacity evicts path(1),
  // the oldest left.
  doc->SelectNodes(path(0));  // now the most recently used
  doc->SelectNodes("/r/new");
  EXPECT_EQ(CompiledXPathCount(), kCompiledXPathCapacity);
  EXPECT_TRUE(IsXPathCompiled(path(0)));
  EXPECT_FALSE(IsXPathCompiled(path(1)));
  EXPECT_TRUE(IsXPathCompiled("/r/new"));
  // Three times the capacity in new texts still leaves the count at the capacity.
  for (size_t i = 0; i < 3 * kCompiledXPathCapacity; ++i)
    doc->SelectNodes("/r/b" + std::to_string(i));
  EXPECT_EQ(CompiledXPathCount(), kCompiledXPathCapacity);
}

TEST(XmlDocumentTest, SavesAndLoadsFiles) {
  // The process id in the file name keeps concurrent runs from sharing one file.
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("cvkit_xml_test_" + std::to_string(::getpid()) + ".xml");
  // The non-ASCII text must survive the trip through the file unchanged.
  auto doc = XmlDocument::FromText("<Prefs><module name=\"M\">Zürich</module></Prefs>");
  doc->Save(path.string());
  auto loaded = std::make_shared<XmlDocument>();
  ASSERT_TRUE(loaded->Load(path.string())) << loaded->ParseError();
  EXPECT_EQ(loaded->Xml(), doc->Xml());
  // Once the file is gone, Load returns false and sets ParseError rather than raising. Save into a
  // directory that does not exist raises error number 75.
  std::filesystem::remove(path);
  EXPECT_FALSE(loaded->Load(path.string()));
  EXPECT_NE(loaded->ParseError(), "");
  EXPECT_EQ(ErrorNumberOf([&] { doc->Save("/nonexistent-dir/x.xml"); }), 75);
}

}  // namespace
}  // namespace cvkit
