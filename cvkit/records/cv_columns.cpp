/*
 * Keeps a record's columns in several parallel views and converts them to and from record XML. Add
 * fills all the views together: a keyed Collection for host lookups, an ordered vector, a kind per
 * column and a folded-name index. FillXMLElement walks the columns in order, turns each value into
 * text through ColumnText and SerializeMoment, and appends one child element with the attributes
 * of the chosen form. FillColumns walks an element's children, finds each column by folded name,
 * decodes the text and assigns it through TrySetColumnValue with validation and events off.
 * Failures carry the step reached, so a description or log entry says which stage broke.
 */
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

namespace cvkit {
namespace {

constexpr const char* kClassName = "cvColumns";

// Names compare as the collection compares its keys. Column names are ASCII as a rule, and
// those fold without the full case tables.
std::string FoldedName(std::string_view name) {
  // ASCII letters are lower-cased in place. At the first byte of 0x80 or more, the whole name is
  // folded as LCase(UCase(name)) instead. Example: "AgencyNo" gives "agencyno".
  std::string folded(name);
  for (char& c : folded) {
    if (static_cast<unsigned char>(c) >= 0x80) return LCase(UCase(name));
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

// Line feeds that stand alone become CR LF again; an XML parser has turned CR LF into LF.
std::string RestoreLineBreaks(const std::string& text) {
  std::string out;
  // Leaves room for a few added carriage returns; more simply grow the string.
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    // A line feed at position 0, or after anything but CR, gets a CR put before it. So "a\nb"
    // becomes "a\r\nb", while an existing CR LF is not doubled.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace

std::shared_ptr<cvColumn> cvColumns::Item(const Variant& vItem) const {
  try {
    // The Collection handles both names and 1-based positions. Its errors are reworded here and
    // raised without a log entry.
    return columns_.Item(vItem).ObjectAs<cvColumn>();
  } catch (const Error& e) {
    const std::string itemText = vItem.IsNull() ? "<Null>" : MessageValueText(vItem);
    const std::string where = " Item: " + itemText + ", Table: " + tableName_;
    // The Collection reports an unknown name as kInvalidProcedureCall, which becomes
    // cvColumnNotFound. Any other number, such as Error 9 for position 0 or past Count, keeps its
    // own number and description, followed by a comma and the location: "..., Item: 2, Table:
    // Agency".
    if (e.Number() == kInvalidProcedureCall)
      throw Error(cvColumnNotFound, kClassName, MessageText(cvColumnNotFound) + where);
    throw Error(e.Number(), kClassName, e.Description() + "," + where);
  }
}

void cvColumns::Add(const std::shared_ptr<cvColumn>& TheColumn) {
  if (!TheColumn) RaiseObjectVariableNotSet();
  const std::string name = TheColumn->Name();
  // The Collection is added to first, because it throws on a duplicate name before the vector,
  // kinds and index are touched. That keeps every view the same length and the set unchanged after
  // a refusal.
  columns_.Add(Variant(TheColumn), Variant(name));
  // Maps to the position the column is about to take: ordered_.size() before the push.
  positions_.emplace(FoldedName(name), ordered_.size());
  ordered_.push_back(TheColumn);
  // The kind is worked out once here, so reading and writing need no casts per value.
  kinds_.push_back(KindOf(*TheColumn));
  // Only this column gets the key and table name; columns added earlier keep theirs.
  TheColumn->SetModuleKey(moduleKey_);
  TheColumn->SetTableName(tableName_);
}

bool cvColumns::IsDirty() const {
  try {
    // Stops at the first dirty column; columns after it are never asked.
    for (const auto& column : ordered_)
      if (column->IsDirty()) return true;
    return false;
  } catch (...) {
    // Any failure, including one thrown by a column's own IsDirty, is logged once under "Get
    // IsDirty" without detail and raised as cvAbort.
    LogAndAbort({kClassName, "Get IsDirty", 1, LogStyle::kNoDetail});
  }
}

void cvColumns::SetIsDirty(bool value) {
  try {
    // A failure part way through leaves the earlier columns already set.
    for (const auto& column : ordered_) column->SetIsDirty(value);
  } catch (...) {
    LogAndAbort({kClassName, "Let IsDirty", 1, LogStyle::kNoDetail});
  }
}

cvColumns::ColumnKind cvColumns::KindOf(const cvColumn& column) {
  const cvColumn* c = &column;
  // The first match wins, so the order matters. A column deriving from cvString and another listed
  // class gets kString. cvTimestamp is tested before cvMoment, so a timestamp is written as one
  // date-time.
  if (dynamic_cast<const cvString*>(c)) return ColumnKind::kString;
  if (dynamic_cast<const cvPhoneNo*>(c)) return ColumnKind::kPhoneNo;
  if (dynamic_cast<const cvBinaryData*>(c)) return ColumnKind::kBinary;
  if (dynamic_cast<const cvTimestamp*>(c)) return ColumnKind::kTimestamp;
  if (dynamic_cast<const cvMoment*>(c)) return ColumnKind::kMoment;
  if (dynamic_cast<const cvNonPersistent*>(c)) return ColumnKind::kNonPersistent;
  return ColumnKind::kOther;
}

std::ptrdiff_t cvColumns::PositionOf(std::string_view name) const {
  auto found = positions_.find(FoldedName(name));
  // Returning -1 rather than throwing lets FillColumns skip unknown elements and TryGetColumn
  // return nullptr.
  return found == positions_.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
}

std::shared_ptr<cvColumn> cvColumns::TryGetColumn(const std::string& name) const {
  const std::ptrdiff_t at = PositionOf(name);
  return at < 0 ? nullptr : ordered_[static_cast<size_t>(at)];
}

void cvColumns::FillColumns(const XmlNodePtr& oElement) {
  // With no element or no children, the columns keep their values and flags.
  if (!oElement) return;
  const pugi::xml_node element = oElement->NativeNode();
  if (!element.first_child()) return;
  // Created only when a binary element with text is met, then reused for the rest of the fill.
  std::shared_ptr<BinaryCodec> codec;
  // Records how far the current column got, for the description raised from the catch.
  int step = 0;
  try {
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
      step = 1;
      const std::ptrdiff_t at = PositionOf(child.name());
      // Elements naming no column are skipped. Comments, processing instructions and text nodes
      // have names that match no column either.
      if (at < 0) continue;
      const std::shared_ptr<cvColumn>& column = ordered_[static_cast<size_t>(at)];
      const ColumnKind kind = kinds_[static_cast<size_t>(at)];
      step = 2;
      // Turned off before the assignment, so a loaded value is neither checked against the
      // column's rules nor announced to its listener. If a later step throws, both stay off for
      // this column.
      column->SetDisableValidation(true);
      column->SetSupressChangeEvents(true);
      step = 3;
      Variant value;
      std::string text = NativeText(child);
      // A cvString gets its CR LF back. Every kind but binary passes the raw text on, and the
      // column converts it.
      if (kind == ColumnKind::kString) {
        value = RestoreLineBreaks(text);
      } else if (kind == ColumnKind::kBinary) {
        if (text.empty()) {
          // An empty binary element means Null and needs no codec.
          value = Variant::Null();
        } else {
          if (!codec) codec = CreateComponent<BinaryCodec>();
          value = codec->Decode(text);
        }
      } else {
        value = std::move(text);
      }
      step = 4;
      // Passing the stored kind avoids a second KindOf. Refused dates, workflow refusals and
      // missing required values return normally from here.
      TrySetColumnValue(column, kind, value);
      step = 5;
      // The loaded value counts as clean, so a freshly read record is not dirty. Rules and events
      // come back on after it.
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
  TrySetColumnValue(column, KindOf(*column), value);
}

void cvColumns::TrySetColumnValue(const std::shared_ptr<cvColumn>& column, ColumnKind kind,
                                  const Variant& value) {
  int step = 0;
  try {
    step = 1;
    // Only kMoment columns take the date-and-time path; cvTimestamp and every other kind take the
    // value directly.
    if (kind != ColumnKind::kMoment) {
      column->SetValue(value);
      return;
    }
    step = 2;
    // Gives a Date or Null, as a cvTimestamp under this column's name would read the text.
    const Variant parsed = ParseDateTimeText(value, column->Name());
    step = 3;
    if (parsed.IsNull()) {
      column->SetValue(Variant::Null());
      return;
    }
    // The kind says the column is a cvMoment. A failing cast would throw and be handled by the
    // catch below.
    auto& moment = dynamic_cast<cvMoment&>(*column);
    const double serial = CDate(parsed).serial;
    // Example: "2009-10-10T00:00:01.000" splits into hour 0, minute 0, second 1, millisecond 0, so
    // the time becomes midnight. "...T00:00:00.000" leaves no time, and "...T14:05:00" takes
    // 14:05.
    const DateParts parts = SplitDate(serial);
    const Date day(DatePart(serial));
    // 00:00:01 stands for a time of exactly midnight, 00:00:00 for no time at all.
    const bool firstSeconds = parts.hour == 0 && parts.minute == 0 && parts.millisecond == 0;
    step = 4;
    // The date part is always set first. A second of 2 or more, or any other nonzero part, falls
    // to the plain time branch.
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
    // These three come from bad input. The column keeps what the failed assignment left, and the
    // caller goes on.
    if (number == cvInvalidDateValue || number == cvWorkflowViolation || number == cvValueRequired)
      return;
    // The detail reads like " Line: 1 >> <description>; Column=Count; vValue = 'many'".
    const LogSite site{
        kClassName, "TrySetColumnValue",
        step,       LogStyle::kSpaceLineColon,
        "",         "; Column=" + column->Name() + "; vValue = '" + MessageValueText(value) + "'"};
    LogOnce(site, error);
    // Raised as cvAbort; FillColumns then wraps it with step 4.
    RaiseAbort(error);
  }
}

Date cvColumns::SerializeMoment(const std::shared_ptr<cvColumn>& column) {
  return SerializeMoment(column, KindOf(*column));
}

Date cvColumns::SerializeMoment(const std::shared_ptr<cvColumn>& column, ColumnKind kind) {
  int step = 0;
  try {
    step = 1;
    // Non-moment columns, cvTimestamp included, are written as their value converted to a date.
    if (kind != ColumnKind::kMoment) return CDate(column->Value());
    step = 2;
    const auto& moment = dynamic_cast<const cvMoment&>(*column);
    const Variant datePart = moment.DateValue();
    const Variant timePart = moment.TimeValue();
    // A missing date counts as day 0.
    const double day = datePart.IsNull() ? 0.0 : CDate(datePart).serial;
    if (timePart.IsNull()) return Date(day);
    step = 3;
    // A time of exactly midnight is pushed to 00:00:01 to tell it apart from no time. So
    // 2009-10-10 with time 0 becomes 2009-10-10T00:00:01.
    if (CDate(timePart).serial == 0.0) {
      DateParts parts = SplitDate(day);
      parts.second = 1;
      return Date(JoinDate(parts));
    }
    step = 4;
    // With both parts present, the column's combined value is used.
    return CDate(column->Value());
  } catch (...) {
    const Error error = CurrentError();
    // Keeps the failure's number and puts the step into the source.
    throw Error(
        error.Number(),
        std::string(kClassName) + ".SerializeMoment (line " + std::to_string(step) + ")",
        "The value of the date column cannot be turned into a date: " + error.Description());
  }
}

ByteArray cvColumns::ToByteArray(const Variant& value) {
  // Only a non-null shared byte array counts; its bytes are returned by value.
  if (const auto* bytes = value.GetIf<std::shared_ptr<const ByteArray>>(); bytes && *bytes)
    return **bytes;
  // A String value gives "ToByteArray: v is not a byte array. It is a String.".
  throw Error(RuntimeErrorNumber(kInvalidProcedureCall), kLibrarySource,
              "ToByteArray: v is not a byte array. It is a " + cvkit::TypeName(value) + ".");
}

std::string cvColumns::RemoveControlCharacters(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    // Bytes from 32 up pass, so DEL and the bytes of UTF-8 sequences stay.
    if (code < 32 && code != '\t' && code != '\n' && code != '\r') continue;
    out += c;
  }
  return out;
}

Variant cvColumns::ParseDateTimeText(const Variant& value, const std::string& columnName) {
  // A fresh scratch column per call, so nothing from one parse reaches the next.
  auto scratch = std::make_shared<cvTimestamp>();
  // Under the column's own name, so a date of birth keeps its earlier lower bound.
  scratch->Initialize(columnName);
  scratch->SetValue(value);
  return scratch->Value();
}

bool cvColumns::ColumnText(const std::shared_ptr<cvColumn>& column, ColumnKind kind,
                           std::shared_ptr<BinaryCodec>& codec, std::string& text) {
  const Variant value = column->Value();
  // Null yields no text, which the caller turns into an element without a text node.
  if (value.IsNull()) return false;
  if (kind == ColumnKind::kTimestamp || kind == ColumnKind::kMoment) {
    // Dates go out in the configuration service's format, for example "2009-10-10T00:00:01.000"
    // for a date whose time is midnight.
    text = ThreadConfigurationService().FormatDate(SerializeMoment(column, kind));
  } else if (kind == ColumnKind::kBinary) {
    if (!codec) codec = CreateComponent<BinaryCodec>();
    text = codec->Encode(ToByteArray(value));
  } else {
    // Everything else is written as its string form with control characters removed.
    text = RemoveControlCharacters(CStr(value));
  }
  return true;
}

void cvColumns::FillXMLElement(const XmlNodePtr& oElement, bool bForSave) {
  int step = 0;
  try {
    step = 1;
    // A null element is an error here, unlike FillColumns, which does nothing for one.
    if (!oElement) RaiseObjectVariableNotSet();
    // One codec per call, created by the first binary value that needs it.
    std::shared_ptr<BinaryCodec> codec;
    for (size_t at = 0; at < ordered_.size(); ++at) {
      const std::shared_ptr<cvColumn>& column = ordered_[at];
      const ColumnKind kind = kinds_[at];
      // Only the persist form leaves cvNonPersistent columns out.
      if (bForSave && kind == ColumnKind::kNonPersistent) continue;
      step = 2;
      std::string text;
      // A failure while turning a value into text is reported as step 2.
      const bool hasText = ColumnText(column, kind, codec, text);
      step = 3;
      // A new element, built through pugixml: nothing else refers to it yet.
      pugi::xml_node element = oElement->AppendNativeElement(column->Name());
      // Flags are written only when true, as "1"; false ones are absent.
      auto flag = [&element](const char* name, bool condition) {
        if (condition) element.append_attribute(name).set_value("1");
      };
      if (!bForSave) {
        flag("isDirty", column->IsDirty());
        flag("isPrimaryKey", column->IsPrimaryKey());
        flag("isRequired", column->IsRequired());
        // isActivated is written only when false, as "0".
        if (!column->IsActivated()) element.append_attribute("isActivated").set_value("0");
        // tableNo and maxLength appear only when above 0, and displayFormat only when not empty.
        if (const int16_t tableNo = column->TableNumber(); tableNo > 0)
          element.append_attribute("tableNo").set_value(std::to_string(tableNo).c_str());
        if (const int16_t maxLength = column->MaxLength(); maxLength > 0)
          element.append_attribute("maxLength").set_value(std::to_string(maxLength).c_str());
        const std::string format = column->DisplayFormat();
        if (!format.empty()) element.append_attribute("displayFormat").set_value(format.c_str());
      } else {
        // Every persisted element carries isPersistable="1", and phone numbers are marked isString
        // like strings.
        element.append_attribute("isPersistable").set_value("1");
        flag("isDirty", column->IsDirty());
        flag("isPrimaryKey", column->IsPrimaryKey());
        flag("disableValidation", column->DisableValidation());
        flag("isString", kind == ColumnKind::kString || kind == ColumnKind::kPhoneNo);
        flag("isBinary", kind == ColumnKind::kBinary);
      }
      // The element was already appended, so a Null or empty value still leaves an empty element
      // for the column.
      if (hasText && !text.empty())
        element.append_child(pugi::node_pcdata).set_value(text.data(), text.size());
    }
  } catch (...) {
    // Logged once with the step, then raised as cvAbort carrying the failure's description.
    LogAndAbort({kClassName, "FillXMLElement", step, LogStyle::kSpaceLineColon});
  }
}

// Registered under "CVKit.cvColumns" so it can be created by that name.
CVKIT_REGISTER_CLASS(cvColumns, "CVKit.cvColumns");

}  // namespace cvkit
