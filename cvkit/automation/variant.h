#pragma once
// The automation value type: Empty, Null, integers, floats, currency, dates, text,
// booleans, object references, errors (Missing) and arrays.
//
//   Variant v(int16_t{5});         // Integer, VarType() == 2
//   Variant t("12");               // String
//   CLng(t);                       // 12 (conversions live in conversions.h)
//   Variant::Null().IsNull();      // true
//
// A Variant is a value: copying it copies the value. Arrays are immutable once held, so
// copies share them safely; an object reference is shared, as references are.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "cvkit/automation/object.h"

namespace cvkit {

class Variant;

// Automation equality of two values ("="): numbers compare by value across numeric types
// (Boolean as -1/0, Date and Currency as numbers), texts compare binary or, with
// `textCompare`, without regard to case; Empty equals 0 and ""; a number never equals a
// text; Null equals nothing (the comparison is Null, which reads as false); objects compare
// by identity; arrays element by element.
bool VariantEquals(const Variant& a, const Variant& b, bool textCompare = false);

// 64-bit fixed point with four decimals: `scaled` counts ten-thousandths.
struct Currency {
  int64_t scaled = 0;
  static constexpr int64_t kScale = 10000;

  constexpr Currency() = default;
  constexpr explicit Currency(int64_t tenThousandths) : scaled(tenThousandths) {}
  double ToDouble() const { return static_cast<double>(scaled) / kScale; }
  friend constexpr bool operator==(Currency a, Currency b) { return a.scaled == b.scaled; }
  friend constexpr auto operator<=>(Currency a, Currency b) { return a.scaled <=> b.scaled; }
};

// Days since 30 December 1899; the fraction is the time of day.
struct Date {
  double serial = 0.0;

  constexpr Date() = default;
  constexpr explicit Date(double days) : serial(days) {}
  friend constexpr bool operator==(Date a, Date b) { return a.serial == b.serial; }
  friend constexpr auto operator<=>(Date a, Date b) { return a.serial <=> b.serial; }
};

// A one-dimensional byte array with its lower bound (VarType 8209).
struct ByteArray {
  std::vector<uint8_t> bytes;
  int32_t lowerBound = 0;
  int32_t UpperBound() const { return lowerBound + static_cast<int32_t>(bytes.size()) - 1; }
  friend bool operator==(const ByteArray&, const ByteArray&) = default;
};

struct VariantArray;

// VarType numbers.
enum VbVarType : int32_t {
  vbEmpty = 0,
  vbNull = 1,
  vbInteger = 2,
  vbLong = 3,
  vbSingle = 4,
  vbDouble = 5,
  vbCurrency = 6,
  vbDate = 7,
  vbString = 8,
  vbObject = 9,
  vbError = 10,
  vbBoolean = 11,
  vbVariant = 12,
  vbByte = 17,
  vbArray = 8192,
};

// The error code a Missing (omitted optional) argument holds.
inline constexpr int32_t kParamNotFound = static_cast<int32_t>(0x80020004u);

class Variant {
 public:
  struct NullValue {
    friend bool operator==(NullValue, NullValue) { return true; }
  };
  struct ErrorValue {
    int32_t code = 0;
    friend bool operator==(ErrorValue, ErrorValue) = default;
  };
  // The held value. The alternatives line up with VarType: monostate is Empty.
  using Storage = std::variant<std::monostate, NullValue, int16_t, int32_t, float, double,
                               Currency, Date, std::string, ObjectPtr, ErrorValue, bool,
                               uint8_t, std::shared_ptr<const ByteArray>,
                               std::shared_ptr<const VariantArray>>;

  Variant() noexcept = default;  // Empty
  Variant(int16_t v) : value_(v) {}
  Variant(int32_t v) : value_(v) {}
  Variant(uint8_t v) : value_(v) {}
  Variant(float v) : value_(v) {}
  Variant(double v) : value_(v) {}
  Variant(bool v) : value_(v) {}
  Variant(Currency v) : value_(v) {}
  Variant(Date v) : value_(v) {}
  Variant(const char* v) : value_(std::string(v)) {}
  Variant(std::string v) : value_(std::move(v)) {}
  Variant(std::string_view v) : value_(std::string(v)) {}
  Variant(ObjectPtr v) : value_(std::move(v)) {}
  template <class T>
    requires(std::is_base_of_v<Object, T> && !std::is_same_v<T, Object>)
  Variant(std::shared_ptr<T> v) : value_(ObjectPtr(std::move(v))) {}
  Variant(ByteArray v);
  Variant(VariantArray v);

  static Variant Empty() { return Variant(); }
  static Variant Null();
  static Variant Missing() { return Error(kParamNotFound); }
  static Variant Error(int32_t code);
  static Variant Nothing() { return Variant(ObjectPtr()); }

  // The VarType number: 0 Empty ... 17 Byte; arrays add 8192 (8209 bytes, 8204 variants).
  int32_t VarType() const;

  bool IsEmpty() const { return std::holds_alternative<std::monostate>(value_); }
  bool IsNull() const { return std::holds_alternative<NullValue>(value_); }
  bool IsMissing() const;
  bool IsError() const { return std::holds_alternative<ErrorValue>(value_); }
  bool IsString() const { return std::holds_alternative<std::string>(value_); }
  bool IsObject() const { return std::holds_alternative<ObjectPtr>(value_); }
  // An object reference that refers to nothing.
  bool IsNothing() const;
  bool IsArray() const;
  // Integer, Long, Single, Double, Currency, Byte (the numeric VarTypes; not Boolean, Date).
  bool IsNumericType() const;

  // Typed access without conversion: a pointer to the held value, or nullptr when the
  // Variant holds another type. `v.GetIf<std::string>()`.
  template <class T>
  const T* GetIf() const {
    return std::get_if<T>(&value_);
  }

  // The held text; throws Error 13 when the Variant holds no text.
  const std::string& StringRef() const;
  // The held object reference (may be null for Nothing); throws Error 424 when the Variant
  // holds no object reference.
  ObjectPtr ObjectRef() const;
  // The held object as T, or nullptr when it is no object or not a T.
  template <class T>
  std::shared_ptr<T> ObjectAs() const {
    auto p = std::get_if<ObjectPtr>(&value_);
    return p ? std::dynamic_pointer_cast<T>(*p) : nullptr;
  }
  // The held arrays; throw Error 13 when the Variant holds another type.
  const ByteArray& Bytes() const;
  const VariantArray& Array() const;
  // The error code of an Error value (Missing gives kParamNotFound); throws 13 otherwise.
  int32_t ErrorCode() const;

  const Storage& storage() const { return value_; }

  // Automation equality (VariantEquals). A hidden friend, so that it is found only when a
  // Variant is compared, never through conversions of other types.
  friend bool operator==(const Variant& a, const Variant& b) { return VariantEquals(a, b); }

 private:
  Storage value_;
};

// A one-dimensional variant array with its lower bound (VarType 8204).
struct VariantArray {
  std::vector<Variant> items;
  int32_t lowerBound = 0;
  int32_t UpperBound() const { return lowerBound + static_cast<int32_t>(items.size()) - 1; }
};

}  // namespace cvkit
