/*
 * Variant holds one value in `value_`, a std::variant whose alternative index VarType maps to an
 * automation type code. Byte and variant arrays are held through shared pointers to const. The
 * typed accessors raise Type mismatch or Object required when the value is of the wrong kind.
 * VariantEquals compares by kind: Null, arrays, objects, errors, texts, then numbers through
 * AsNumber, which compares exactly where both sides allow it.
 */
#include "cvkit/automation/variant.h"

#include <optional>

#include "cvkit/automation/error.h"

namespace cvkit {

// Held as shared pointers to const, so copies of a Variant share one array that none of them can
// change.
Variant::Variant(ByteArray v) : value_(std::make_shared<const ByteArray>(std::move(v))) {}
Variant::Variant(VariantArray v) : value_(std::make_shared<const VariantArray>(std::move(v))) {}

Variant Variant::Null() {
  Variant v;
  v.value_ = NullValue{};
  return v;
}

Variant Variant::Error(int32_t code) {
  Variant v;
  v.value_ = ErrorValue{code};
  return v;
}

int32_t Variant::VarType() const {
  // Relies on the alternatives of the storage variant being declared in this order; reordering
  // them would change every type code.
  switch (value_.index()) {
    case 0:
      return vbEmpty;
    case 1:
      return vbNull;
    case 2:
      return vbInteger;
    case 3:
      return vbLong;
    case 4:
      return vbSingle;
    case 5:
      return vbDouble;
    case 6:
      return vbCurrency;
    case 7:
      return vbDate;
    case 8:
      return vbString;
    case 9:
      return vbObject;
    case 10:
      return vbError;
    case 11:
      return vbBoolean;
    case 12:
      return vbByte;
    case 13:
      // Index 13 holds byte arrays and any higher index holds variant arrays, which IsArray also
      // relies on.
      return vbArray | vbByte;
    default:
      return vbArray | vbVariant;
  }
}

bool Variant::IsMissing() const {
  auto e = std::get_if<ErrorValue>(&value_);
  // A missing argument is an Error value carrying kParamNotFound.
  return e && e->code == kParamNotFound;
}

bool Variant::IsNothing() const {
  auto p = std::get_if<ObjectPtr>(&value_);
  // Nothing is the object alternative holding a null pointer, not an Empty value.
  return p && !*p;
}

bool Variant::IsArray() const { return value_.index() >= 13; }

bool Variant::IsNumericType() const {
  switch (VarType()) {
    case vbInteger:
    case vbLong:
    case vbSingle:
    case vbDouble:
    case vbCurrency:
    case vbByte:
      return true;
    default:
      return false;
  }
}

const std::string& Variant::StringRef() const {
  if (auto s = std::get_if<std::string>(&value_)) return *s;
  RaiseRuntimeError(kTypeMismatch);
}

ObjectPtr Variant::ObjectRef() const {
  if (auto p = std::get_if<ObjectPtr>(&value_)) return *p;
  RaiseRuntimeError(kObjectRequired);
}

const ByteArray& Variant::Bytes() const {
  if (auto p = std::get_if<std::shared_ptr<const ByteArray>>(&value_)) return **p;
  RaiseRuntimeError(kTypeMismatch);
}

const VariantArray& Variant::Array() const {
  if (auto p = std::get_if<std::shared_ptr<const VariantArray>>(&value_)) return **p;
  RaiseRuntimeError(kTypeMismatch);
}

int32_t Variant::ErrorCode() const {
  if (auto e = std::get_if<ErrorValue>(&value_)) return e->code;
  RaiseRuntimeError(kTypeMismatch);
}

}  // namespace cvkit

namespace cvkit {
namespace {

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only ASCII letters fold here, so "Ä" and "ä" differ even with textCompare.
bool TextEquals(const std::string& a, const std::string& b, bool textCompare) {
  if (!textCompare) return a == b;
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

// A value that compares as a number: exact integers (Currency in ten-thousandths) where both
// sides allow it, doubles otherwise.
struct Comparable {
  bool isExact = false;
  int64_t scaled = 0;  // value * 10000 when isExact
  double real = 0;
};

std::optional<Comparable> AsNumber(const Variant& v) {
  const auto& s = v.storage();
  auto exact = [](int64_t n) {
    // Scales whole numbers to ten-thousandths so they compare exactly with Currency: Integer 3
    // gives 30000.
    return Comparable{true, n * Currency::kScale, static_cast<double>(n)};
  };
  if (v.IsEmpty()) return exact(0);
  if (auto p = std::get_if<int16_t>(&s)) return exact(*p);
  if (auto p = std::get_if<int32_t>(&s)) return exact(*p);
  if (auto p = std::get_if<uint8_t>(&s)) return exact(*p);
  // True counts as -1, as automation numbers it.
  if (auto p = std::get_if<bool>(&s)) return exact(*p ? -1 : 0);
  if (auto p = std::get_if<Currency>(&s)) return Comparable{true, p->scaled, p->ToDouble()};
  if (auto p = std::get_if<float>(&s)) return Comparable{false, 0, *p};
  if (auto p = std::get_if<double>(&s)) return Comparable{false, 0, *p};
  // A Date compares by its serial number as a double.
  if (auto p = std::get_if<Date>(&s)) return Comparable{false, 0, p->serial};
  return std::nullopt;
}

size_t ElementCount(const Variant& v) {
  if (auto p = v.GetIf<std::shared_ptr<const ByteArray>>()) return (*p)->bytes.size();
  return v.Array().items.size();
}

int32_t LowerBoundOf(const Variant& v) {
  if (auto p = v.GetIf<std::shared_ptr<const ByteArray>>()) return (*p)->lowerBound;
  return v.Array().lowerBound;
}

Variant ElementAt(const Variant& v, size_t i) {
  if (auto p = v.GetIf<std::shared_ptr<const ByteArray>>()) return Variant((*p)->bytes[i]);
  return v.Array().items[i];
}

}  // namespace

bool VariantEquals(const Variant& a, const Variant& b, bool textCompare) {
  // Null equals nothing, not even another Null.
  if (a.IsNull() || b.IsNull()) return false;
  if (a.IsArray() || b.IsArray()) {
    if (!a.IsArray() || !b.IsArray()) return false;
    // Arrays need the same length and lower bound and then equal elements; a byte array can equal
    // a variant array whose elements hold the same numbers.
    if (ElementCount(a) != ElementCount(b) || LowerBoundOf(a) != LowerBoundOf(b)) return false;
    for (size_t i = 0; i < ElementCount(a); ++i)
      if (!VariantEquals(ElementAt(a, i), ElementAt(b, i), textCompare)) return false;
    return true;
  }
  if (a.IsObject() || b.IsObject()) {
    return a.IsObject() && b.IsObject() && a.ObjectRef() == b.ObjectRef();
  }
  if (a.IsError() || b.IsError()) {
    return a.IsError() && b.IsError() && a.ErrorCode() == b.ErrorCode();
  }
  const std::string* textA = a.GetIf<std::string>();
  const std::string* textB = b.GetIf<std::string>();
  if (textA || textB) {
    static const std::string kEmptyText;
    // Empty next to a text counts as "".
    if (a.IsEmpty()) textA = &kEmptyText;
    if (b.IsEmpty()) textB = &kEmptyText;
    // A number never equals a text, whatever the text reads as.
    return textA && textB && TextEquals(*textA, *textB, textCompare);
  }
  const auto numberA = AsNumber(a);
  const auto numberB = AsNumber(b);
  if (!numberA || !numberB) return false;
  // Integer 3 and Currency 3 both scale to 30000 and are equal; if either side is Single, Double
  // or Date, the doubles are compared.
  if (numberA->isExact && numberB->isExact) return numberA->scaled == numberB->scaled;
  return numberA->real == numberB->real;
}

}  // namespace cvkit
