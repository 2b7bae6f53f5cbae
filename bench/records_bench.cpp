// A record of forty columns read from its record XML and written back in persist form,
// against pugixml doing the same XML work without columns.
//
//   BM_RecordLoad            parse the row's text, FillColumns
//   BM_RecordLoad_Raw        parse the same text with pugixml, read every child's text
//   BM_RecordPersist         FillXMLElement in persist form into a new document, serialise
//   BM_RecordPersist_Raw     build the same element with pugixml, serialise
//   BM_RecordRoundTrip       both of the above, one after the other
//   BM_RecordRoundTrip_Raw   both raw baselines, one after the other
//
// The record is local to this benchmark: texts, numbers, code values checked against the
// in-memory code tables, timestamps, a date, phone numbers and flags, as an incident-like
// row has them. The library runs on the in-memory doubles of the server component.

#include <benchmark/benchmark.h>

#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cvkit/columns/cv_boolean.h"
#include "cvkit/columns/cv_date.h"
#include "cvkit/columns/cv_integer.h"
#include "cvkit/columns/cv_number_columns.h"
#include "cvkit/columns/cv_phone_no.h"
#include "cvkit/columns/cv_string.h"
#include "cvkit/columns/cv_table_value.h"
#include "cvkit/columns/cv_timestamp.h"
#include "cvkit/records/table_record.h"
#include "cvkit/reference/cv_table_numbers.h"
#include "cvkit/testing/library_fixture.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

// The test fixture's library state over the doubles, outside a test.
class LibraryOnDoubles : public LibraryTest {
 public:
  // An empty body lets the fixture be constructed as an ordinary object inside each benchmark. Its
  // library state lasts as long as that object does.
  void TestBody() override {}
};

// Declares forty columns whose names match, one for one, the child elements of kRow.
class BenchIncident : public TableRecord {
 public:
  BenchIncident()
      : TableRecord({.className = "BenchIncident",
                     .sqlTableName = "Incident",
                     .newRule = NewRule::kByKey,
                     .keyColumn = "IncidentNo",
                     .keepsLastUpdated = true,
                     .stampRule = StampRule::kLoaded}) {
    // This is the only column declared with a second argument of true, and it is also the
    // keyColumn named in the options above.
    Declare<cvLong>("IncidentNo", true);
    Declare<cvString>("ReportNo", false, true, 0, 15);
    Declare<cvString>("Title", false, false, 0, 80);
    Declare<cvString>("Narrative");
    Declare<cvString>("LastName", false, false, 0, 30);
    Declare<cvString>("FirstName", false, false, 0, 20);
    Declare<cvString>("MiddleName", false, false, 0, 20);
    Declare<cvString>("Address", false, false, 0, 35);
    Declare<cvString>("Address2", false, false, 0, 35);
    Declare<cvString>("City", false, false, 0, 20);
    Declare<cvString>("ZipCode", false, false, 0, 9);
    Declare<cvString>("Officer", false, false, 0, 40);
    Declare<cvString>("Beat", false, false, 0, 10);
    Declare<cvString>("Remarks", false, false, 0, 255);
    Declare<cvInteger>("AgencyNo");
    Declare<cvInteger>("Zone");
    Declare<cvLong>("CaseNo");
    Declare<cvLong>("Victims");
    Declare<cvLong>("Suspects");
    Declare<cvDouble>("Latitude");
    Declare<cvDouble>("Longitude");
    // The code columns take a code table. In kRow they hold small numeric codes, such as 2 for
    // Sex.
    Declare<cvTableValue>("Sex", false, false, cvTblSex);
    Declare<cvTableValue>("Suffix", false, false, cvTblNameSfx);
    Declare<cvTableValue>("State", false, false, cvTblState);
    Declare<cvTableValue>("CountyNo", false, false, cvTblCountyCode);
    Declare<cvTableValue>("JurisdicNo", false, false, cvTblJurisdictionNo);
    Declare<cvTableValue>("StreetEnding", false, false, cvTblStreetEnding);
    Declare<cvTimestamp>("ReportedAt");
    Declare<cvTimestamp>("DispatchedAt");
    Declare<cvTimestamp>("ClearedAt");
    Declare<cvDate>("OccurredOn");
    Declare<cvPhoneNo>("PhoneNo");
    Declare<cvPhoneNo>("PhoneNo2");
    Declare<cvBoolean>("Domestic");
    Declare<cvBoolean>("Gang");
    Declare<cvBoolean>("Juvenile");
    Declare<cvString>("ModuleKey", false, false, 0, 20);
    Declare<cvString>("EnteredBy", false, false, 0, 20);
    Declare<cvTimestamp>("DateEntered");
    // keepsLastUpdated is set for this record, and BM_RecordLoad reads this column after its loop.
    Declare<cvTimestamp>("LastUpdated");
  }
};

// There is no whitespace between the elements, so every child has exactly one text. The Narrative
// text contains a newline, and two of the timestamps carry milliseconds.
const char* const kRow =
    "<Incident>"
    "<IncidentNo>24012</IncidentNo><ReportNo>2024-000123</ReportNo>"
    "<Title>Burglary, residence</Title>"
    "<Narrative>Caller reports a forced rear door.\nNothing taken as far as known.</Narrative>"
    "<LastName>Byron</LastName><FirstName>Ada</FirstName><MiddleName>King</MiddleName>"
    "<Address>100 Market St</Address><Address2>Apt 2</Address2><City>Harrisville</City>"
    "<ZipCode>17101</ZipCode><Officer>Sgt. Keller</Officer><Beat>B4</Beat>"
    "<Remarks>Neighbour heard glass at about 02:00.</Remarks>"
    "<AgencyNo>1</AgencyNo><Zone>4</Zone><CaseNo>7781</CaseNo><Victims>1</Victims>"
    "<Suspects>2</Suspects><Latitude>40.2732</Latitude><Longitude>-76.8867</Longitude>"
    "<Sex>2</Sex><Suffix>1</Suffix><State>12</State><CountyNo>3</CountyNo>"
    "<JurisdicNo>1</JurisdicNo><StreetEnding>1</StreetEnding>"
    "<ReportedAt>2024-05-01T02:10:00.000</ReportedAt>"
    "<DispatchedAt>2024-05-01T02:12:30.125</DispatchedAt>"
    "<ClearedAt>2024-05-01T04:45:00.000</ClearedAt>"
    "<OccurredOn>2024-04-30T23:30:00.000</OccurredOn>"
    "<PhoneNo>7175551234</PhoneNo><PhoneNo2>7175559876</PhoneNo2>"
    "<Domestic>False</Domestic><Gang>False</Gang><Juvenile>True</Juvenile>"
    "<ModuleKey>Incident</ModuleKey><EnteredBy>jsmith</EnteredBy>"
    "<DateEntered>2024-05-01T02:15:00.000</DateEntered>"
    "<LastUpdated>2024-05-01T04:50:00.250</LastUpdated>"
    "</Incident>";

// --- the library ---------------------------------------------------------------------------

void Load(BenchIncident& record) {
  // The text is parsed again on every call, so the load benchmark times parsing together with
  // FillColumns, just as RawLoad re-parses each time.
  XmlDocumentPtr document = XmlDocument::FromText(kRow);
  // The same record is filled again on every iteration, overwriting the values from the previous
  // run.
  record.FillColumns(document->DocumentElement());
}

std::string Persist(BenchIncident& record) {
  // A new document is built on every call, so each iteration pays for creating it, as RawPersist
  // does.
  auto document = std::make_shared<XmlDocument>();
  XmlNodePtr element = document->AppendChild(document->CreateElement("Incident"));
  record.FillXMLElement(element, true);
  // Returns the serialised text so that the caller can hand it to DoNotOptimize.
  return document->Xml();
}

void BM_RecordLoad(benchmark::State& state) {
  // The library is declared before the record, so the record is destroyed first while the library
  // state is still present.
  LibraryOnDoubles library;
  BenchIncident record;
  for (auto _ : state) Load(record);
  // Keeping one column's value after the loop stops the repeated loads from being treated as work
  // with no effect.
  benchmark::DoNotOptimize(record.Column(Variant("LastUpdated"))->Value());
}
BENCHMARK(BM_RecordLoad);

void BM_RecordPersist(benchmark::State& state) {
  LibraryOnDoubles library;
  BenchIncident record;
  // The record is loaded once, outside the loop, so only persisting is timed.
  Load(record);
  for (auto _ : state) benchmark::DoNotOptimize(Persist(record));
}
BENCHMARK(BM_RecordPersist);

void BM_RecordRoundTrip(benchmark::State& state) {
  LibraryOnDoubles library;
  BenchIncident record;
  // Each iteration loads and then persists the same record, one after the other.
  for (auto _ : state) {
    Load(record);
    benchmark::DoNotOptimize(Persist(record));
  }
}
BENCHMARK(BM_RecordRoundTrip);

// --- the raw baselines ----------------------------------------------------------------------

// What the persist form holds per column: name, attributes and text, as the library wrote it.
struct RawColumn {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;
  // This is kept separate from `text` so that RawPersist sets text only on the elements that had
  // some in the library's output.
  bool hasText = false;
};

// Runs the library once, outside any timed loop, and parses its persist output with pugixml. It
// captures each child's name, attributes and text, so RawPersist writes the same child elements.
// Attributes on the root element are not captured.
std::vector<RawColumn> PersistFormColumns() {
  LibraryOnDoubles library;
  BenchIncident record;
  Load(record);
  pugi::xml_document written;
  // load_string parses a copy of the text, so the temporary string returned by Persist can be
  // destroyed after this call.
  written.load_string(Persist(record).c_str());
  std::vector<RawColumn> columns;
  for (pugi::xml_node child : written.document_element().children()) {
    // An element without text gives "" from get(), and hasText records it as false.
    RawColumn column{child.name(), {}, child.text().get(), !child.text().empty()};
    for (pugi::xml_attribute attribute : child.attributes())
      column.attributes.emplace_back(attribute.name(), attribute.value());
    columns.push_back(std::move(column));
  }
  return columns;
}

size_t RawLoad() {
  pugi::xml_document document;
  document.load_string(kRow);
  size_t total = 0;
  for (pugi::xml_node child : document.document_element().children())
    total += std::string(child.text().get()).size();
  return total;
}

std::string RawPersist(const std::vector<RawColumn>& columns) {
  pugi::xml_document document;
  pugi::xml_node element = document.append_child("Incident");
  // The root attribute is written here as a fixed value, because PersistFormColumns does not
  // capture root attributes.
  element.append_attribute("DBAction").set_value("0");
  for (const RawColumn& column : columns) {
    pugi::xml_node child = element.append_child(column.name.c_str());
    for (const auto& [name, value] : column.attributes)
      child.append_attribute(name.c_str()).set_value(value.c_str());
    if (column.hasText) child.text().set(column.text.c_str());
  }
  std::ostringstream out;
  // format_raw writes no indentation, and format_no_declaration omits the XML declaration.
  document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  return out.str();
}

void BM_RecordLoad_Raw(benchmark::State& state) {
  // The raw load needs no library state, so no fixture is constructed.
  for (auto _ : state) benchmark::DoNotOptimize(RawLoad());
}
BENCHMARK(BM_RecordLoad_Raw);

void BM_RecordPersist_Raw(benchmark::State& state) {
  // The columns are built once before the loop. The library that produced them is destroyed when
  // PersistFormColumns returns.
  const std::vector<RawColumn> columns = PersistFormColumns();
  for (auto _ : state) benchmark::DoNotOptimize(RawPersist(columns));
}
BENCHMARK(BM_RecordPersist_Raw);

void BM_RecordRoundTrip_Raw(benchmark::State& state) {
  const std::vector<RawColumn> columns = PersistFormColumns();
  for (auto _ : state) {
    // Both results go to DoNotOptimize, so neither half of the round trip can be dropped.
    benchmark::DoNotOptimize(RawLoad());
    benchmark::DoNotOptimize(RawPersist(columns));
  }
}
BENCHMARK(BM_RecordRoundTrip_Raw);

}  // namespace
}  // namespace cvkit
