#include "cvkit/records/cv_columns.h"

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/columns/cv_binary_data.h"
#include "cvkit/columns/cv_moment.h"
#include "cvkit/columns/cv_non_persistent.h"
#include "cvkit/columns/cv_phone_no.h"
#include "cvkit/columns/cv_string.h"
#include "cvkit/columns/cv_timestamp.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/external/binary_codec.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/configuration_service.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

constexpr const char* kClassName = "cvColumns";

// Names compare as the collection compares its keys.
std::string FoldedName(std::string_view name) { return LCase(UCase(name)); }

// The text of a value inside a message: "" for Null (as concatenation gives it), the type
// name for what has no text (objects, arrays).
std::string MessageValueText(const Variant& value) {
  if (value.IsNull() || value.IsEmpty()) return "";
  try {
    return CStr(value);
  } catch (const Error&) {
    return TypeName(value);
  }
}

// Line feeds that stand alone become CR LF again; an XML parser has turned CR LF into LF.
std::string RestoreLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

bool IsMomentOtherThanTimestamp(const std::shared_ptr<cvColumn>& column) {
  return dynamic_cast<cvMoment*>(column.get()) != nullptr &&
         dynamic_cast<cvTimestamp*>(column.get()) == nullptr;
}

void AddFlag(const XmlNodePtr& element, const char* name, bool condition) {
  if (condition) element->SetAttribute(name, Variant("1"));
}

}  // namespace

std::shared_ptr<cvColumn> cvColumns::Item(const Variant& vItem) const {
  try {
    return columns_.Item(vItem).ObjectAs<cvColumn>();
  } catch (const Error& e) {
    const std::string itemText = vItem.IsNull() ? "<Null>" : MessageValueText(vItem);
    const std::string where = " Item: " + itemText + ", Table: " + tableName_;
    if (e.Number() == kInvalidProcedureCall)
      throw Error(cvColumnNotFound, kClassName, MessageText(cvColumnNotFound) + where);
    throw Error(e.Number(), kClassName, e.Description() + "," + where);
  }
}

void cvColumns::Add(const std::shared_ptr<cvColumn>& TheColumn) {
  if (!TheColumn) RaiseObjectVariableNotSet();
  const std::string name = TheColumn->Name();
  columns_.Add(Variant(TheColumn), Variant(name));
  ordered_.push_back(TheColumn);
  byFoldedName_.emplace(FoldedName(name), TheColumn);
  TheColumn->SetModuleKey(moduleKey_);
  TheColumn->SetTableName(tableName_);
}

bool cvColumns::IsDirty() const {
  try {
    for (const auto& column : ordered_)
      if (column->IsDirty()) return true;
    return false;
  } catch (...) {
    LogAndAbort({kClassName, "Get IsDirty", 1, LogStyle::kNoDetail});
  }
}

void cvColumns::SetIsDirty(bool value) {
  try {
    for (const auto& column : ordered_) column->SetIsDirty(value);
  } catch (...) {
    LogAndAbort({kClassName, "Let IsDirty", 1, LogStyle::kNoDetail});
  }
}

std::shared_ptr<cvColumn> cvColumns::TryGetColumn(const std::string& name) const {
  auto found = byFoldedName_.find(FoldedName(name));
  return found == byFoldedName_.end() ? nullptr : found->second;
}

void cvColumns::FillColumns(const XmlNodePtr& oElement) {
  if (!oElement) return;
  const pugi::xml_node element = oElement->NativeNode();
  if (!element.first_child()) return;
  std::shared_ptr<BinaryCodec> codec;
  int step = 0;
  try {
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
      step = 1;
      const std::shared_ptr<cvColumn> column = TryGetColumn(child.name());
      if (!column) continue;
      step = 2;
      column->SetDisableValidation(true);
      column->SetSupressChangeEvents(true);
      step = 3;
      Variant value;
      std::string text = NativeText(child);
      if (dynamic_cast<cvString*>(column.get())) {
        value = RestoreLineBreaks(text);
      } else if (dynamic_cast<cvBinaryData*>(column.get())) {
        if (text.empty()) {
          value = Variant::Null();
        } else {
          if (!codec) codec = CreateComponent<BinaryCodec>();
          value = codec->Decode(text);
        }
      } else {
        value = std::move(text);
      }
      step = 4;
      TrySetColumnValue(column, value);
      step = 5;
      column->SetIsDirty(false);
      column->SetSupressChangeEvents(false);
      column->SetDisableValidation(false);
    }
  } catch (...) {
    const Error error = CurrentError();
    throw Error(RuntimeErrorNumber(kInvalidProcedureCall), error.Source(),
                std::string(kClassName) + ".FillColumns (line " + std::to_string(step) +
                    "): " + error.Description());
  }
}

void cvColumns::TrySetColumnValue(const std::shared_ptr<cvColumn>& column, const Variant& value) {
  int step = 0;
  try {
    step = 1;
    if (!IsMomentOtherThanTimestamp(column)) {
      column->SetValue(value);
      return;
    }
    step = 2;
    const Variant parsed = ParseDateTimeText(value, column->Name());
    step = 3;
    if (parsed.IsNull()) {
      column->SetValue(Variant::Null());
      return;
    }
    auto& moment = dynamic_cast<cvMoment&>(*column);
    const double serial = CDate(parsed).serial;
    const DateParts parts = SplitDate(serial);
    const Date day(DatePart(serial));
    // 00:00:01 stands for a time of exactly midnight, 00:00:00 for no time at all.
    const bool firstSeconds = parts.hour == 0 && parts.minute == 0 && parts.millisecond == 0;
    step = 4;
    moment.SetDateValue(Variant(day));
    if (firstSeconds && parts.second == 1) {
      moment.SetTimeValue(Variant(Date(0.0)));
    } else if (firstSeconds && parts.second == 0) {
      moment.SetTimeValue(Variant::Null());
    } else {
      moment.SetTimeValue(Variant(Date(TimePart(serial))));
    }
  } catch (...) {
    const Error error = CurrentError();
    const int32_t number = error.Number();
    if (number == cvInvalidDateValue || number == cvWorkflowViolation || number == cvValueRequired)
      return;
    const LogSite site{kClassName, "TrySetColumnValue", step, LogStyle::kSpaceLineColon, "",
                       "; Column=" + column->Name() + "; vValue = '" + MessageValueText(value) +
                           "'"};
    LogOnce(site, error);
    RaiseAbort(error);
  }
}

Date cvColumns::SerializeMoment(const std::shared_ptr<cvColumn>& column) {
  int step = 0;
  try {
    step = 1;
    if (!IsMomentOtherThanTimestamp(column)) return CDate(column->Value());
    step = 2;
    const auto& moment = dynamic_cast<const cvMoment&>(*column);
    const Variant datePart = moment.DateValue();
    const Variant timePart = moment.TimeValue();
    const double day = datePart.IsNull() ? 0.0 : CDate(datePart).serial;
    if (timePart.IsNull()) return Date(day);
    step = 3;
    if (CDate(timePart).serial == 0.0) {
      DateParts parts = SplitDate(day);
      parts.second = 1;
      return Date(JoinDate(parts));
    }
    step = 4;
    return CDate(column->Value());
  } catch (...) {
    const Error error = CurrentError();
    throw Error(error.Number(),
                std::string(kClassName) + ".SerializeMoment (line " + std::to_string(step) + ")",
                "The value of the date column cannot be turned into a date: " +
                    error.Description());
  }
}

ByteArray cvColumns::ToByteArray(const Variant& value) {
  if (const auto* bytes = value.GetIf<std::shared_ptr<const ByteArray>>(); bytes && *bytes)
    return **bytes;
  throw Error(RuntimeErrorNumber(kInvalidProcedureCall), kLibrarySource,
              "ToByteArray: v is not a byte array. It is a " + cvkit::TypeName(value) + ".");
}

std::string cvColumns::RemoveControlCharacters(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 && code != '\t' && code != '\n' && code != '\r') continue;
    out += c;
  }
  return out;
}

Variant cvColumns::ParseDateTimeText(const Variant& value, const std::string& columnName) {
  auto scratch = std::make_shared<cvTimestamp>();
  // Under the column's own name, so a date of birth keeps its earlier lower bound.
  scratch->Initialize(columnName);
  scratch->SetValue(value);
  return scratch->Value();
}

bool cvColumns::ColumnText(const std::shared_ptr<cvColumn>& column, std::shared_ptr<BinaryCodec>& codec,
                           std::string& text) const {
  const Variant value = column->Value();
  if (value.IsNull()) return false;
  if (dynamic_cast<cvMoment*>(column.get())) {
    text = ThreadConfigurationService().FormatDate(SerializeMoment(column));
  } else if (dynamic_cast<cvBinaryData*>(column.get())) {
    if (!codec) codec = CreateComponent<BinaryCodec>();
    text = codec->Encode(ToByteArray(value));
  } else {
    text = RemoveControlCharacters(CStr(value));
  }
  return true;
}

void cvColumns::FillXMLElement(const XmlNodePtr& oElement, bool bForSave) {
  int step = 0;
  try {
    step = 1;
    if (!oElement) RaiseObjectVariableNotSet();
    const XmlDocumentPtr document = oElement->OwnerDocument();
    std::shared_ptr<BinaryCodec> codec;
    for (const auto& column : ordered_) {
      cvColumn* raw = column.get();
      if (bForSave && dynamic_cast<cvNonPersistent*>(raw)) continue;
      step = 2;
      std::string text;
      const bool hasText = ColumnText(column, codec, text);
      step = 3;
      const XmlNodePtr element = oElement->AppendChild(document->CreateElement(raw->Name()));
      if (!bForSave) {
        if (hasText) element->SetText(text);
        AddFlag(element, "isDirty", raw->IsDirty());
        AddFlag(element, "isPrimaryKey", raw->IsPrimaryKey());
        AddFlag(element, "isRequired", raw->IsRequired());
        if (!raw->IsActivated()) element->SetAttribute("isActivated", Variant("0"));
        if (raw->TableNumber() > 0) element->SetAttribute("tableNo", Variant(raw->TableNumber()));
        if (raw->MaxLength() > 0) element->SetAttribute("maxLength", Variant(raw->MaxLength()));
        const std::string format = raw->DisplayFormat();
        if (!format.empty()) element->SetAttribute("displayFormat", Variant(format));
      } else {
        element->SetAttribute("isPersistable", Variant("1"));
        AddFlag(element, "isDirty", raw->IsDirty());
        AddFlag(element, "isPrimaryKey", raw->IsPrimaryKey());
        AddFlag(element, "disableValidation", raw->DisableValidation());
        if (dynamic_cast<cvString*>(raw) || dynamic_cast<cvPhoneNo*>(raw))
          element->SetAttribute("isString", Variant("1"));
        else if (dynamic_cast<cvBinaryData*>(raw))
          element->SetAttribute("isBinary", Variant("1"));
        if (hasText) element->SetText(text);
      }
    }
  } catch (...) {
    LogAndAbort({kClassName, "FillXMLElement", step, LogStyle::kSpaceLineColon});
  }
}

CVKIT_REGISTER_CLASS(cvColumns, "CVKit.cvColumns");

}  // namespace cvkit
