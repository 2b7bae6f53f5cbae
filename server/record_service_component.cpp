#include "server/record_service_component.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <utility>
#include <vector>
#ifdef CVKIT_FAULT_POINTS
#include <csignal>
#include <cstdlib>
#endif

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/external/binary_codec.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/xml/xml_document.h"
#include "server/connection.h"
#include "server/master_list_component.h"
#include "server/sql_dialect.h"

namespace cvkit::server {
namespace {

constexpr const char* kLastUpdated = "LastUpdated";

// How a column's text becomes a bound value.
enum class FieldKind { kText, kInteger, kBoolean, kDate, kBinary };

struct Field {
  const char* name;
  FieldKind kind;
};

// One table a service reads and writes: the only source of the names its statements spell.
struct Table {
  const char* name;
  std::vector<const char*> key;  // in key order; a child table's first key is its parent's
  std::vector<Field> fields;     // every column, in the order Load gives them
  // The key column the database numbers on insert (nullptr for none), and whether the
  // number is an identity the insert reads back (else the insert takes the next number).
  const char* generatedKey = nullptr;
  bool identity = false;

  const Field* Find(std::string_view column) const {
    for (const Field& field : fields)
      if (SameNameIgnoringCase(field.name, column)) return &field;
    return nullptr;
  }
  bool IsKey(const Field& field) const {
    return std::any_of(key.begin(), key.end(),
                       [&](const char* k) { return std::string_view(k) == field.name; });
  }
  std::string ColumnList() const {
    std::string list;
    for (const Field& field : fields) list += (list.empty() ? "" : ", ") + std::string(field.name);
    return list;
  }
  std::string KeyCondition() const {
    std::string condition;
    for (const char* k : key) condition += (condition.empty() ? "" : " AND ") + std::string(k) + " = ?";
    return condition;
  }
};

constexpr FieldKind T = FieldKind::kText;
constexpr FieldKind I = FieldKind::kInteger;
constexpr FieldKind B = FieldKind::kBoolean;
constexpr FieldKind D = FieldKind::kDate;

const Table& AgencyTable() {
  static const Table table{
      "Agency",
      {"AgencyNo"},
      {{"AgencyNo", I},         {"AgencyId", T},
       {"AgencyName", T},       {"Address", T},
       {"Address2", T},         {"City", T},
       {"State", I},            {"ZipCode", T},
       {"PhonTypNo", I},        {"PhoneNo", T},
       {"PhoneExt", T},         {"PhonTypNo2", I},
       {"PhoneNo2", T},         {"PhoneExt2", T},
       {"EmailAddress", T},     {"CountyNo", I},
       {"JurisdicNo", I},       {"ORINbr", T},
       {"Logo", FieldKind::kBinary},
       {"NumSwornMaleOfficers", I},
       {"NumSwornFemaleOfficers", I},
       {"NumSwornMaleCivilians", I},
       {"NumSwornFemaleCivilians", I},
       {"NumPTimeMaleOfficers", I},
       {"NumPTimeFemaleOfficers", I},
       {"Population", I},       {"ActiveFlag", B},
       {"DateEntered", D},      {kLastUpdated, D}},
      "AgencyNo"};
  return table;
}

const Table& ContactTable() {
  static const Table table{"AgenContact",
                           {"AgencyNo", "SeqNo"},
                           {{"AgencyNo", I},   {"SeqNo", I},        {"RelationNo", I},
                            {"LastName", T},   {"FirstName", T},    {"Prefix", I},
                            {"Title", I},      {"Address", T},      {"Address2", T},
                            {"City", T},       {"State", I},        {"ZipCode", T},
                            {"CountyNo", I},   {"DJNo", I},         {"PhonTypNo", I},
                            {"PhoneNo", T},    {"PhoneExt", T},     {"PhonTypNo2", I},
                            {"PhoneNo2", T},   {"PhoneExt2", T},    {"EmailAddress", T},
                            {"ORINbr", T},     {kLastUpdated, D}}};
  return table;
}

const Table& UserDefaultsTable() {
  static const Table table{"UserDefaults",
                           {"UserId"},
                           {{"UserId", T}, {"AgencyNo", I}, {"Preferences", T}, {kLastUpdated, D}}};
  return table;
}

const Table& UserTaskTable() {
  static const Table table{"UserTask",
                           {"TaskNo"},
                           {{"TaskNo", I},
                            {"AgencyNo", I},
                            {"CreatedBy", T},
                            {"LastAssignedBy", T},
                            {"LastAssignedDate", D},
                            {"TaskName", T},
                            {"TaskNote", T},
                            {"TaskDueDate", D},
                            {"RecurTypeInd", I},
                            {"AssignedTo", T},
                            {"UserGroupNo", I},
                            {"ModuleKey", T},
                            {"RecordNo", I},
                            {"TaskCompleted", B},
                            {"CompletedBy", T},
                            {"DateCompleted", D},
                            {"DateEntered", D},
                            {kLastUpdated, D}},
                           "TaskNo",
                           true};
  return table;
}

// What an aggregate is made of: its document and record element names, its main table and
// (for the agency) the child rows under a group element.
struct Shape {
  const char* rootName;
  const char* recordName;
  const Table* table;
  const char* groupName = nullptr;
  const char* childName = nullptr;
  const Table* childTable = nullptr;
};

const Shape kAgencyShape{"AgencyRoot", "Agency", &AgencyTable(), "Contacts", "Contact",
                         &ContactTable()};
const Shape kUserDefaultsShape{"UserDefaultsRoot", "UserDefaults", &UserDefaultsTable()};
const Shape kUserTaskShape{"UserTaskRoot", "UserTask", &UserTaskTable()};

// A save that must not land: another writer came first. Carries the table and key.
struct Conflict {
  std::string where;
};

// The persist document's text of an element as the value bound for `field`: Null for an
// empty text.
Variant BoundValue(const Field& field, const std::string& text,
                   std::shared_ptr<BinaryCodec>& codec) {
  if (text.empty()) return Variant::Null();
  switch (field.kind) {
    case FieldKind::kText:
      return Variant(text);
    case FieldKind::kInteger:
      return Variant(CLng(Variant(text)));
    case FieldKind::kBoolean:
      return Variant(CBool(Variant(text)));
    case FieldKind::kDate:
      if (auto date = ParseIsoTimestamp(text)) return Variant(*date);
      return Variant(CDate(Variant(text)));
    case FieldKind::kBinary:
      if (!codec) codec = CreateComponent<BinaryCodec>();
      return Variant(codec->Decode(text));
  }
  return Variant::Null();
}

// "AgencyNo=1, SeqNo=2": a key as a conflict names it.
std::string KeyText(const Table& table, const std::vector<Variant>& key) {
  std::string text;
  for (size_t i = 0; i < table.key.size() && i < key.size(); ++i)
    text += (i ? ", " : "") + std::string(table.key[i]) + "=" + FieldText(key[i]);
  return text;
}

// One row of a save, with the values its persistable elements give.
struct Row {
  const Table* table = nullptr;
  int action = 0;
  std::vector<std::pair<const Field*, Variant>> values;
  std::optional<Variant> oldStamp;  // OldLastUpdated of an update
  bool child = false;

  const Variant* ValueOf(std::string_view column) const {
    for (const auto& [field, value] : values)
      if (column == field->name) return &value;
    return nullptr;
  }
};

Row ReadRow(const Table& table, pugi::xml_node element, bool child,
            std::shared_ptr<BinaryCodec>& codec) {
  Row row;
  row.table = &table;
  row.child = child;
  row.action = CLng(Variant(std::string(element.attribute("DBAction").as_string("0"))));
  if (const pugi::xml_attribute old = element.attribute("OldLastUpdated")) {
    const Field stamp{kLastUpdated, FieldKind::kDate};
    row.oldStamp = BoundValue(stamp, old.as_string(), codec);
  }
  for (pugi::xml_node item = element.first_child(); item; item = item.next_sibling()) {
    if (item.type() != pugi::node_element || !item.attribute("isPersistable").as_bool()) continue;
    const Field* field = table.Find(item.name());
    if (!field) {
      throw Error(kInvalidProcedureCall, "CVKit.Server",
                  "The element \"" + std::string(item.name()) + "\" names no column of the table " +
                      table.name + ".");
    }
    row.values.emplace_back(field, BoundValue(*field, item.text().get(), codec));
  }
  return row;
}

// The rows of a persist document in the order they are written: the main row, then the
// child rows by key, a removed child before another with the same key.
std::vector<Row> PlanRows(const Shape& shape, const XmlDocument& document) {
  const XmlNodePtr element = document.DocumentElement();
  const pugi::xml_node root = element ? element->NativeNode() : pugi::xml_node();
  const pugi::xml_node main = root.child(shape.recordName);
  if (!main) {
    throw Error(kInvalidProcedureCall, "CVKit.Server",
                "The document has no \"" + std::string(shape.recordName) + "\" element.");
  }
  std::shared_ptr<BinaryCodec> codec;
  std::vector<Row> rows;
  rows.push_back(ReadRow(*shape.table, main, false, codec));
  if (!shape.childTable) return rows;
  for (pugi::xml_node child = root.child(shape.groupName).child(shape.childName); child;
       child = child.next_sibling(shape.childName)) {
    rows.push_back(ReadRow(*shape.childTable, child, true, codec));
  }
  const char* childKey = shape.childTable->key.back();
  auto order = [childKey](const Row& row) {
    const Variant* key = row.ValueOf(childKey);
    const int32_t number = key && !key->IsNull() ? CLng(*key) : 0;
    return std::pair(number, row.action == 3 ? 0 : 1);
  };
  std::stable_sort(rows.begin() + 1, rows.end(),
                   [&](const Row& a, const Row& b) { return order(a) < order(b); });
  return rows;
}

// Deletes the row of `table` whose key is `key` with the rows of `childTable` (nullptr for
// none) under it, children first; returns how many rows of `table` went.
int64_t DeleteWithChildren(Connection& db, const Table& table, const Table* childTable,
                           const std::vector<Variant>& key) {
  if (childTable) {
    db.Execute("DELETE FROM " + std::string(childTable->name) + " WHERE " +
                   childTable->key.front() + " = ?",
               {key.front()});
  }
  return db.Execute("DELETE FROM " + std::string(table.name) + " WHERE " + table.KeyCondition(),
                    key);
}

// The statements of one row: every statement a save runs starts here. `mainKey` is the main
// row's key: set by the main row, given to every child row as its first key column.
// `childTable` is the table of the main row's children (nullptr for none).
void WriteRow(Connection& db, const Row& row, const Table* childTable, Variant& mainKey) {
  const Table& table = *row.table;
  std::vector<std::pair<const Field*, Variant>> values = row.values;
  if (row.child) {
    const Field* parentKey = table.Find(table.key.front());
    std::erase_if(values, [&](const auto& v) { return v.first == parentKey; });
    values.insert(values.begin(), std::pair<const Field*, Variant>(parentKey, mainKey));
  }
  auto keyOf = [&] {
    std::vector<Variant> key;
    for (const char* k : table.key) {
      auto found = std::find_if(values.begin(), values.end(),
                                [&](const auto& v) { return std::string_view(k) == v.first->name; });
      key.push_back(found == values.end() ? Variant::Null() : found->second);
    }
    return key;
  };
  auto conflict = [&](const std::vector<Variant>& key) {
    return Conflict{std::string(table.name) + " (" + KeyText(table, key) + ")"};
  };

  switch (row.action) {
    case 1: {  // insert; NULLs are left to the column defaults
      if (table.generatedKey) {
        std::erase_if(values, [&](const auto& v) {
          return std::string_view(v.first->name) == table.generatedKey;
        });
      }
      std::string columns, markers;
      std::vector<Variant> params;
      if (table.generatedKey && !table.identity) {
        const Variant next = db.Query("SELECT COALESCE(MAX(" + std::string(table.generatedKey) +
                                      "), 0) + 1 AS NextNo FROM " + table.name)
                                 .Value(0, "NextNo");
        values.insert(values.begin(), std::pair<const Field*, Variant>(table.Find(table.generatedKey),
                                                                   Variant(CLng(next))));
      }
      for (const auto& [field, value] : values) {
        if (value.IsNull()) continue;
        columns += (columns.empty() ? "" : ", ") + std::string(field->name);
        markers += markers.empty() ? "?" : ", ?";
        params.push_back(value);
      }
      const std::string insert = "INSERT INTO " + std::string(table.name) + " (" + columns + ")";
      if (table.identity) {
        const QueryResult inserted = db.Query(
            insert + " OUTPUT inserted." + table.generatedKey + " VALUES (" + markers + ")", params);
        mainKey = inserted.Value(0, table.generatedKey);
        return;
      }
      if (db.Execute(insert + " VALUES (" + markers + ") ON CONFLICT DO NOTHING", params) == 0)
        throw conflict(keyOf());
      break;
    }
    case 2: {  // update under the stamp check
      const std::vector<Variant> key = keyOf();
      const Variant* stamp = row.ValueOf(kLastUpdated);
      if (!row.oldStamp || !stamp) throw conflict(key);
      std::string assignments;
      std::vector<Variant> params;
      for (const auto& [field, value] : values) {
        if (table.IsKey(*field)) continue;
        assignments += (assignments.empty() ? "" : ", ") + std::string(field->name) + " = ?";
        params.push_back(value);
      }
      params.insert(params.end(), key.begin(), key.end());
      params.push_back(*row.oldStamp);
      params.push_back(*stamp);
      const int64_t updated =
          db.Execute("UPDATE " + std::string(table.name) + " SET " + assignments + " WHERE " +
                         table.KeyCondition() + " AND LastUpdated = ? AND LastUpdated < ?",
                     params);
      if (updated != 1) throw conflict(key);
      break;
    }
    case 3: {  // delete; a row already gone is no error
      DeleteWithChildren(db, table, row.child ? nullptr : childTable, keyOf());
      break;
    }
    default:
      break;
  }
  if (!row.child && mainKey.IsEmpty()) mainKey = keyOf().front();
}

#ifdef CVKIT_FAULT_POINTS
// Built only into the crash test's own copy of the component, never into cvkit_server: with
// CVKIT_FAULT_AFTER_ROW=k in the environment, the process is killed right after the k-th row
// statement of a save, inside the open transaction, as kill -9 would end it.
void FaultPointAfterRow(size_t rowsWritten) {
  const char* k = std::getenv("CVKIT_FAULT_AFTER_ROW");
  if (k && std::strtoul(k, nullptr, 10) == rowsWritten) std::raise(SIGKILL);
}
#endif

// The three-element array of a failure event.
Variant ErrorArray(int32_t number, const std::string& source, const std::string& description) {
  return Variant(
      VariantArray{{Variant(number), Variant(source), Variant(description)}});
}

}  // namespace

// What the three services share: documents from rows, and the save and delete transactions.
class RecordStore {
 public:
  RecordStore(std::string location, const Shape& shape, std::string serviceName)
      : location_(std::move(location)), shape_(shape), serviceName_(std::move(serviceName)) {}

  // The document of the aggregate whose main key is `key`; nullptr when there is no row.
  std::shared_ptr<XmlDocument> Load(const Variant& key) {
    auto db = ThreadConnection(location_);
    const Table& table = *shape_.table;
    const QueryResult main = db->Query(
        "SELECT " + table.ColumnList() + " FROM " + table.name + " WHERE " + table.KeyCondition(),
        {key});
    if (main.Empty()) return nullptr;
    pugi::xml_document built;
    pugi::xml_node root = built.append_child(shape_.rootName);
    AppendRow(root.append_child(shape_.recordName), main, 0);
    if (shape_.childTable) {
      const Table& children = *shape_.childTable;
      const QueryResult rows =
          db->Query("SELECT " + children.ColumnList() + " FROM " + children.name + " WHERE " +
                        children.key.front() + " = ? ORDER BY " + children.key.back(),
                    {key});
      pugi::xml_node group = root.append_child(shape_.groupName);
      for (size_t i = 0; i < rows.RowCount(); ++i)
        AppendRow(group.append_child(shape_.childName), rows, i);
    }
    return ToXmlDocument(built);
  }

  // cvNoRowsFound for the aggregate `what`.
  Error NoRow(const std::string& what) const {
    return Error(cvNoRowsFound, serviceName_, MessageText(cvNoRowsFound) + " (" + what + ")");
  }

  // Stores `document` in one transaction; returns Empty with the main row's key in `key`,
  // or the failure's array (nothing stored).
  Variant Save(const std::shared_ptr<XmlDocument>& document, Variant& key) {
    try {
      const std::vector<Row> rows = PlanRows(shape_, *RequireObject(document));
      auto db = ThreadConnection(location_);
      Transaction tx(*db);
      for (size_t i = 0; i < rows.size(); ++i) {
        WriteRow(*db, rows[i], shape_.childTable, key);
#ifdef CVKIT_FAULT_POINTS
        FaultPointAfterRow(i + 1);
#endif
      }
      tx.Commit();
      return Variant();
    } catch (const Conflict& conflict) {
      return ErrorArray(cvUpdateConflict, serviceName_,
                        MessageText(cvUpdateConflict) + " " + conflict.where);
    } catch (...) {
      const Error error = CurrentError();
      return ErrorArray(error.Number(), error.Source(), error.Description());
    }
  }

  // Deletes the aggregate whose main key is `key` in one transaction; returns Empty, or the
  // failure's array.
  Variant Delete(const Variant& key, const std::string& what) {
    try {
      auto db = ThreadConnection(location_);
      Transaction tx(*db);
      if (DeleteWithChildren(*db, *shape_.table, shape_.childTable, {key}) == 0) throw NoRow(what);
      tx.Commit();
      return Variant();
    } catch (...) {
      const Error error = CurrentError();
      return ErrorArray(error.Number(), error.Source(), error.Description());
    }
  }

 private:
  static void AppendRow(pugi::xml_node element, const QueryResult& rows, size_t row) {
    const auto& columns = rows.Columns();
    for (size_t c = 0; c < columns.size(); ++c) {
      pugi::xml_node field = element.append_child(columns[c].c_str());
      const std::string text = FieldText(rows.Rows()[row][c]);
      if (!text.empty()) field.append_child(pugi::node_pcdata).set_value(text.c_str());
    }
  }

  std::string location_;
  const Shape& shape_;
  std::string serviceName_;
};

// --- the services ------------------------------------------------------------------------

namespace {

const Shape& ShapeOf(RecordAggregate aggregate) {
  switch (aggregate) {
    case RecordAggregate::kAgency:
      return kAgencyShape;
    case RecordAggregate::kUserDefaults:
      return kUserDefaultsShape;
    case RecordAggregate::kUserTask:
      break;
  }
  return kUserTaskShape;
}

const char* ServiceNameOf(RecordAggregate aggregate) {
  switch (aggregate) {
    case RecordAggregate::kAgency:
      return "AgencyService";
    case RecordAggregate::kUserDefaults:
      return "UserDefaultsService";
    case RecordAggregate::kUserTask:
      break;
  }
  return "UserTaskService";
}

}  // namespace

template <class Service>
StoredRecordService<Service>::StoredRecordService(std::string location, RecordAggregate aggregate)
    : store_(std::make_unique<RecordStore>(std::move(location), ShapeOf(aggregate),
                                           ServiceNameOf(aggregate))) {}

template <class Service>
StoredRecordService<Service>::~StoredRecordService() = default;

template <class Service>
std::shared_ptr<XmlDocument> StoredRecordService<Service>::LoadDocument(const Variant& key) {
  return store_->Load(key);
}

template <class Service>
Error StoredRecordService<Service>::NoRow(const std::string& what) const {
  return store_->NoRow(what);
}

template <class Service>
void StoredRecordService<Service>::SaveDocument(const std::shared_ptr<XmlDocument>& document) {
  Variant key;
  const Variant err = store_->Save(document, key);
  // Raised after the transaction ended: what a listener does is not part of the save.
  if (err.IsEmpty())
    this->RaiseSaveCompleted(key, Variant());
  else
    this->RaiseSaveFailed(err);
}

template <class Service>
void StoredRecordService<Service>::DeleteAggregate(const Variant& key, const std::string& what) {
  const Variant err = store_->Delete(key, what);
  if (err.IsEmpty())
    this->RaiseDeleteCompleted();
  else
    this->RaiseDeleteFailed(err);
}

template class StoredRecordService<AgencyService>;
template class StoredRecordService<UserDefaultsService>;
template class StoredRecordService<UserTaskService>;

AgencyComponent::AgencyComponent(std::string location)
    : StoredRecordService(std::move(location), RecordAggregate::kAgency) {}

std::shared_ptr<XmlDocument> AgencyComponent::Load(int32_t agencyNo) {
  auto document = LoadDocument(Variant(agencyNo));
  if (!document) throw NoRow("agency " + std::to_string(agencyNo));
  return document;
}

void AgencyComponent::Delete(int32_t agencyNo, const std::string&) {
  DeleteAggregate(Variant(agencyNo), "agency " + std::to_string(agencyNo));
}

void AgencyComponent::Save(const std::shared_ptr<XmlDocument>& document, const std::string&) {
  SaveDocument(document);
}

UserDefaultsComponent::UserDefaultsComponent(std::string location)
    : StoredRecordService(std::move(location), RecordAggregate::kUserDefaults) {}

std::shared_ptr<XmlDocument> UserDefaultsComponent::Load(const std::string& userId) {
  auto document = LoadDocument(Variant(userId));
  return document ? document : XmlDocument::FromText("<UserDefaultsRoot/>");
}

void UserDefaultsComponent::Delete(const std::string& userId, const std::string&) {
  DeleteAggregate(Variant(userId), "defaults of user " + userId);
}

void UserDefaultsComponent::Save(const std::shared_ptr<XmlDocument>& document,
                                 const std::string&) {
  SaveDocument(document);
}

UserTaskComponent::UserTaskComponent(std::string location)
    : StoredRecordService(std::move(location), RecordAggregate::kUserTask) {}

std::shared_ptr<XmlDocument> UserTaskComponent::Load(int32_t taskNo) {
  auto document = LoadDocument(Variant(taskNo));
  if (!document) throw NoRow("task " + std::to_string(taskNo));
  return document;
}

void UserTaskComponent::Delete(int32_t taskNo, const std::string&) {
  DeleteAggregate(Variant(taskNo), "task " + std::to_string(taskNo));
}

void UserTaskComponent::Save(const std::shared_ptr<XmlDocument>& document, const std::string&) {
  SaveDocument(document);
}

}  // namespace cvkit::server
