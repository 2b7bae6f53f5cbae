#pragma once
// The product's text-formatting component: it reads dates out of user-typed text and puts
// values into the placeholders of message texts. Date columns ask it first when they read a
// date out of text; login fills the placeholders of its catalogue messages through it.
//
//   auto formatter = cvkit::CreateComponent<cvkit::TextFormatter>();
//   formatter->IsDate("2024-03-05 10:20:30.125");         // true
//   formatter->ToDate("2024-03-05 10:20:30.125", false);  // 5 March 2024 10:20:30.125
//   formatter->Format("This user is already logged in to %1.", {Variant("Rondel")});
//   // "This user is already logged in to Rondel."
//
// The shipped default is LocaleTextFormatter. Each caller creates its own instance, so an
// implementation needs no locking unless its factory hands one instance to several threads.

#include <string>
#include <vector>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class TextFormatter : public virtual Object {
 public:
  // True when `sText` reads as a date, a time of day, or both.
  virtual bool IsDate(const std::string& sText) = 0;

  // The date and time `sText` writes, kept to the millisecond; with `bDateOnly` the time of
  // day is dropped. A time alone lies on the zero date (30 December 1899). Throws Error 13
  // (type mismatch) when `sText` is no date (IsDate false) and Error 6 (overflow) when the
  // date lies outside 1 January 100 .. 31 December 9999.
  virtual Date ToDate(const std::string& sText, bool bDateOnly) = 0;

  // `sMessage` with each placeholder "%1" .. "%99" (a "%" and one or two digits) replaced by
  // the text of the value at that position in `values`: the first value fills "%1". A
  // placeholder without a value, and every other "%", stays as it stands; Null fills in as "".
  // Throws Error 13 for a value that has no text (an object, an array).
  virtual std::string Format(const std::string& sMessage, const std::vector<Variant>& values) = 0;
};

}  // namespace cvkit
