/*
 * Reads the printer queues of the CUPS server over IPP and turns their attributes into
 * SpooledPrinter settings: driver name, port without credentials, duplex code and paper size code.
 * Each public query opens its own connection, using the timeout given at construction, and fetches
 * every queue again. A failed connection or request yields an empty list or string rather than an
 * error. Paper sizes come from the kMedia table, matched by PWG name or legacy name regardless of
 * case. DuplexOfSides, PaperSizeOfMedia and WithoutCredentials depend only on their argument and
 * are used by Queues while it reads the response.
 */
#include "cvkit_linux/cups_printer_spooler.h"

#include <cups/cups.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <memory>
#include <utility>

#include "cvkit/workstation/paper_sizes.h"

namespace cvkit {
namespace {

// A queue's name kept apart from its settings, so PrinterNames and FindPrinter can each take what
// they need.
struct Queue {
  std::string name;
  SpooledPrinter printer;
};

// One size: its PWG self-describing name and the legacy names it goes by.
struct Medium {
  // An empty string marks a size with no PWG name. PaperSizeOfMedia then matches it by legacy name
  // only.
  const char* pwgName;
  const char* legacyNames[2];  // unused places are nullptr
  // The value PaperSizeOfMedia returns when either kind of name matches.
  PaperSizes code;
};

// Searched in order and the first match wins, so a name listed under two entries maps to the
// earlier one.
const Medium kMedia[] = {
    {"na_letter_8.5x11in", {"Letter", "LetterSmall"}, PaperSizeLetter},
    {"na_ledger_11x17in", {"Tabloid", "11x17"}, PaperSizeTabloid},
    {"", {"Ledger"}, PaperSizeLedger},  // 17 x 11, landscape
    {"na_legal_8.5x14in", {"Legal"}, PaperSizeLegal},
    {"na_invoice_5.5x8.5in", {"Statement"}, PaperSizeStatement},
    {"na_executive_7.25x10.5in", {"Executive"}, PaperSizeExecutive},
    {"iso_a3_297x420mm", {"A3"}, PaperSizeA3},
    {"iso_a4_210x297mm", {"A4", "A4Small"}, PaperSizeA4},
    {"iso_a5_148x210mm", {"A5"}, PaperSizeA5},
    {"jis_b4_257x364mm", {"B4"}, PaperSizeB4},
    {"jis_b5_182x257mm", {"B5"}, PaperSizeB5},
    {"na_foolscap_8.5x13in", {"Folio", "FanFoldGermanLegal"}, PaperSizeFolio},
    {"na_quarto_8.5x10.83in", {"Quarto"}, PaperSizeQuarto},
    {"na_10x14_10x14in", {"10x14"}, PaperSize10x14},
    {"na_number-9_3.875x8.875in", {"Env9"}, PaperSizeEnvelope9},
    {"na_number-10_4.125x9.5in", {"Env10", "Comm10"}, PaperSizeEnvelope10},
    {"na_number-11_4.5x10.375in", {"Env11"}, PaperSizeEnvelope11},
    {"na_number-12_4.75x11in", {"Env12"}, PaperSizeEnvelope12},
    {"na_number-14_5x11.5in", {"Env14"}, PaperSizeEnvelope14},
    {"na_c_17x22in", {"ARCHC", "AnsiC"}, PaperSizeCSheet},
    {"na_d_22x34in", {"ARCHD", "AnsiD"}, PaperSizeDSheet},
    {"na_e_34x44in", {"ARCHE", "AnsiE"}, PaperSizeESheet},
    {"iso_dl_110x220mm", {"EnvDL", "DL"}, PaperSizeEnvelopeDL},
    {"iso_c5_162x229mm", {"EnvC5", "C5"}, PaperSizeEnvelopeC5},
    {"iso_c3_324x458mm", {"EnvC3", "C3"}, PaperSizeEnvelopeC3},
    {"iso_c4_229x324mm", {"EnvC4", "C4"}, PaperSizeEnvelopeC4},
    {"iso_c6_114x162mm", {"EnvC6", "C6"}, PaperSizeEnvelopeC6},
    {"iso_c6c5_114x229mm", {"EnvC65", "C65"}, PaperSizeEnvelopeC65},
    {"", {"EnvISOB4"}, PaperSizeEnvelopeB4},
    {"iso_b5_176x250mm", {"EnvISOB5", "ISOB5"}, PaperSizeEnvelopeB5},
    {"iso_b6_125x176mm", {"EnvISOB6", "ISOB6"}, PaperSizeEnvelopeB6},
    {"om_italian_110x230mm", {"EnvItalian", "EnvItaly"}, PaperSizeEnvelopeItaly},
    {"na_monarch_3.875x7.5in", {"EnvMonarch", "Monarch"}, PaperSizeEnvelopeMonarch},
    {"na_personal_3.625x6.5in", {"EnvPersonal"}, PaperSizeEnvelopePersonal},
    {"na_fanfold-us_11x14.875in", {"FanFoldUS"}, PaperSizeFanfoldStandardUS},
    {"na_fanfold-eur_8.5x12in", {"FanFoldGerman"}, PaperSizeFanfoldStandardGerman},
    {"iso_b4_250x353mm", {"ISOB4"}, PaperSizeIsoB4},
    {"jpn_hagaki_100x148mm", {"Postcard", "Hagaki"}, PaperSizeJapanesePostcard},
    {"na_9x11_9x11in", {"9x11"}, PaperSize9x11},
    {"na_10x11_10x11in", {"10x11"}, PaperSize10x11},
    {"na_11x15_11x15in", {"15x11"}, PaperSize15x11},
    {"om_invite_220x220mm", {"EnvInvite"}, PaperSizeEnvelopeInvite},
    {"na_letter-extra_9.5x12in", {"LetterExtra"}, PaperSizeLetterExtra},
    {"na_legal-extra_9.5x15in", {"LegalExtra"}, PaperSizeLegalExtra},
    {"na_arch-b_12x18in", {"TabloidExtra", "ARCHB"}, PaperSizeTabloidExtra},
    {"iso_a4-extra_235.5x322.3mm", {"A4Extra"}, PaperSizeA4Extra},
    {"na_super-a_8.94x14in", {"SuperA", "APlus"}, PaperSizeAPlus},
    {"na_super-b_13x19in", {"SuperB", "BPlus"}, PaperSizeBPlus},
    {"na_letter-plus_8.5x12.69in", {"LetterPlus"}, PaperSizeLetterPlus},
    {"om_folio_210x330mm", {"A4Plus"}, PaperSizeA4Plus},
    {"iso_a3-extra_322x445mm", {"A3Extra"}, PaperSizeA3Extra},
    {"iso_a5-extra_174x235mm", {"A5Extra"}, PaperSizeA5Extra},
    {"iso_b5-extra_201x276mm", {"B5Extra"}, PaperSizeB5Extra},
    {"iso_a2_420x594mm", {"A2"}, PaperSizeA2},
};

// Compares case-insensitively. Lengths are checked first, so std::equal never reads past b. The
// unsigned char cast keeps std::tolower defined for bytes above 127.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The attribute's first value, or an empty string when it has none.
std::string TextOf(ipp_attribute_t* attribute) {
  const char* text = ippGetString(attribute, 0, nullptr);
  return text ? text : "";
}

struct HttpCloser {
  void operator()(http_t* http) const { httpClose(http); }
};

// Blocking connection to the default server and port, with the given timeout. Gives nullptr on
// failure, and the connection is closed when the pointer goes out of scope.
std::unique_ptr<http_t, HttpCloser> Connect(int32_t timeoutMilliseconds) {
  return std::unique_ptr<http_t, HttpCloser>(httpConnect2(cupsServer(), ippPort(), nullptr,
                                                          AF_UNSPEC, cupsEncryption(), 1,
                                                          timeoutMilliseconds, nullptr));
}

// Every queue with the attributes a printer's settings come from, in the server's order.
std::vector<Queue> Queues(int32_t timeoutMilliseconds) {
  auto http = Connect(timeoutMilliseconds);
  if (!http) return {};
  static const char* const kAttributes[] = {"printer-name", "printer-make-and-model", "device-uri",
                                            "sides-default", "media-default"};
  // Only the listed attributes are requested, which keeps the response to what the loop below
  // reads.
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(kAttributes)), nullptr, kAttributes);
  ipp_t* response = cupsDoRequest(http.get(), request, "/");
  std::vector<Queue> queues;
  if (!response) return queues;
  // Any status up to IPP_STATUS_OK_CONFLICTING is a success. Any other status gives an empty list,
  // though the response is still deleted.
  if (ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING) {
    Queue queue;
    bool inPrinter = false;
    // Ends the current printer group. A group that never saw printer-name is dropped. The reset
    // readies the state for the next group.
    const auto finish = [&] {
      if (inPrinter && !queue.name.empty()) queues.push_back(std::move(queue));
      queue = Queue();
      inPrinter = false;
    };
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
      const char* name = ippGetName(a);
      // An attribute outside the printer group, or one with no name, separates two printers. Each
      // queue's attributes are collected up to such a break.
      if (ippGetGroupTag(a) != IPP_TAG_PRINTER || !name) {
        finish();
        continue;
      }
      inPrinter = true;
      const std::string_view n(name);
      if (n == "printer-name")
        queue.name = TextOf(a);
      else if (n == "printer-make-and-model")
        queue.printer.driverName = TextOf(a);
      else if (n == "device-uri")
        queue.printer.port = CupsPrinterSpooler::WithoutCredentials(TextOf(a));
      else if (n == "sides-default")
        queue.printer.duplex = CupsPrinterSpooler::DuplexOfSides(TextOf(a));
      else if (n == "media-default")
        queue.printer.paperSize = CupsPrinterSpooler::PaperSizeOfMedia(TextOf(a));
    }
    // The last printer group is followed by no separator, so it must be finished here.
    finish();
  }
  ippDelete(response);
  return queues;
}

}  // namespace

CupsPrinterSpooler::CupsPrinterSpooler(int32_t connectTimeoutMilliseconds)
    : timeoutMilliseconds_(connectTimeoutMilliseconds) {}

std::vector<std::string> CupsPrinterSpooler::PrinterNames() {
  std::vector<std::string> names;
  for (auto& queue : Queues(timeoutMilliseconds_)) names.push_back(std::move(queue.name));
  return names;
}

std::optional<SpooledPrinter> CupsPrinterSpooler::FindPrinter(const std::string& name) {
  // An empty name returns at once without connecting to the server.
  if (name.empty()) return std::nullopt;
  for (auto& queue : Queues(timeoutMilliseconds_))
    if (SameText(queue.name, name)) return std::move(queue.printer);
  return std::nullopt;
}

std::string CupsPrinterSpooler::DefaultPrinter() {
  auto http = Connect(timeoutMilliseconds_);
  if (!http) return "";
  // Asks the server named on this connection. An empty string means no default, or a failed
  // connection.
  const char* name = cupsGetDefault2(http.get());
  return name ? name : "";
}

// "two-sided-long-edge" gives 2 and "two-sided-short-edge" gives 3. Anything else, including
// "one-sided" and the empty string, gives 1.
int16_t CupsPrinterSpooler::DuplexOfSides(std::string_view sides) {
  if (sides == "two-sided-long-edge") return 2;
  if (sides == "two-sided-short-edge") return 3;
  return 1;
}

int32_t CupsPrinterSpooler::PaperSizeOfMedia(std::string_view media) {
  if (media.empty() || media == "none") return PaperSizeNotSet;
  // A legacy name may carry a variant after a dot ("Letter.Fullbleed", "A4.Transverse").
  const std::string_view legacy = media.substr(0, media.find('.'));
  // For "A4.Transverse", no PWG name equals the full text, but the legacy part "A4" matches the A4
  // entry, so the result is PaperSizeA4. "iso_a4_210x297mm" matches the same entry by its PWG
  // name. A name found nowhere gives PaperSizeUser.
  for (const auto& medium : kMedia) {
    if (*medium.pwgName && SameText(media, medium.pwgName)) return medium.code;
    for (const char* name : medium.legacyNames)
      if (name && SameText(legacy, name)) return medium.code;
  }
  return PaperSizeUser;
}

std::string CupsPrinterSpooler::WithoutCredentials(std::string_view uri) {
  const size_t scheme = uri.find("://");
  if (scheme == std::string_view::npos) return std::string(uri);
  const size_t authority = scheme + 3;
  // With no path, query or fragment, find_first_of gives npos, so min makes the authority run to
  // the end of the text.
  const size_t end = std::min(uri.find_first_of("/?#", authority), uri.size());
  const size_t at = uri.substr(authority, end - authority).rfind('@');
  if (at == std::string_view::npos) return std::string(uri);
  return std::string(uri.substr(0, authority)) + std::string(uri.substr(authority + at + 1));
}

}  // namespace cvkit
