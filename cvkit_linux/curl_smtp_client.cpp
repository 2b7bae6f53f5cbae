#include "cvkit_linux/curl_smtp_client.h"

#include <curl/curl.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "cvkit/automation/error.h"
#include "cvkit/external/mail_message.h"

namespace cvkit {
namespace {

constexpr const char* kSource = "CVKit.SmtpClient";
constexpr int32_t kInvalidArgument = 5;

std::string Base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], kDigits[v & 63]};
  }
  if (i + 1 == bytes.size()) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], '='};
  }
  return out;
}

// The bare address of "Name <a@b>" (a@b), or the whole text when it has no angle brackets.
std::string AddressOnly(const std::string& address) {
  const size_t open = address.rfind('<');
  const size_t close = address.rfind('>');
  if (open != std::string::npos && close != std::string::npos && close > open)
    return address.substr(open + 1, close - open - 1);
  return address;
}

std::string Joined(const std::vector<std::string>& addresses) {
  std::string text;
  for (const auto& a : addresses) text += (text.empty() ? "" : ", ") + a;
  return text;
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
  void operator()(curl_mime* m) const { curl_mime_free(m); }
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

void Append(std::unique_ptr<curl_slist, CurlDeleter>& list, const std::string& item) {
  curl_slist* grown = curl_slist_append(list.get(), item.c_str());
  if (!grown) throw Error(kMailSendFailed, kSource, "Out of memory while preparing the mail");
  list.release();
  list.reset(grown);
}

std::string DateHeader() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[64];
  std::strftime(text, sizeof text, "Date: %a, %d %b %Y %H:%M:%S +0000", &utc);
  return text;
}

}  // namespace

std::string CurlSmtpClient::EncodedSubject(const std::string& subject) {
  bool ascii = true;
  for (char c : subject) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return subject;
  // Encoded words of at most 75 characters: up to 45 bytes each, cut between characters.
  std::string encoded;
  size_t start = 0;
  while (start < subject.size()) {
    size_t end = std::min(start + 45, subject.size());
    while (end < subject.size() && (static_cast<unsigned char>(subject[end]) & 0xC0) == 0x80) --end;
    encoded += (encoded.empty() ? "" : " ") + std::string("=?UTF-8?B?") +
               Base64(subject.substr(start, end - start)) + "?=";
    start = end;
  }
  return encoded;
}

void CurlSmtpClient::Send(const MailMessage& message) {
  if (host_.empty())
    throw Error(kInvalidArgument, kSource, "No mail relay host is set: nothing was sent");
  message.CheckHeaders();
  for (const auto& path : message.Attachments()) {
    std::ifstream probe(path, std::ios::binary);
    std::error_code error;
    if (!probe || std::filesystem::is_directory(path, error))
      throw Error(kInvalidArgument, kSource, "Cannot read the attachment '" + path + "'");
  }

  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (initialised != CURLE_OK)
    throw Error(kMailSendFailed, kSource, curl_easy_strerror(initialised));
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) throw Error(kMailSendFailed, kSource, "The mail library could not start");
  CURL* c = curl.get();

  const std::string url = "smtp://" + host_ + ":" + std::to_string(port_);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
  curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));  // STARTTLS or nothing
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile_.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile_.c_str());
  if (!account_.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, account_.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password_.c_str());
  }
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMilliseconds_));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMilliseconds_));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);

  const std::string from = "<" + AddressOnly(message.From()) + ">";
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
  std::unique_ptr<curl_slist, CurlDeleter> recipients;
  for (const auto* list : {&message.To(), &message.Cc(), &message.Bcc()})
    for (const auto& address : *list) Append(recipients, "<" + AddressOnly(address) + ">");
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());

  std::unique_ptr<curl_slist, CurlDeleter> headers;
  Append(headers, DateHeader());
  Append(headers, "From: " + message.From());
  if (!message.To().empty()) Append(headers, "To: " + Joined(message.To()));
  if (!message.Cc().empty()) Append(headers, "Cc: " + Joined(message.Cc()));
  Append(headers, "Subject: " + EncodedSubject(message.Subject()));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

  std::unique_ptr<curl_mime, CurlDeleter> mime(curl_mime_init(c));
  curl_mimepart* text = curl_mime_addpart(mime.get());
  curl_mime_data(text, message.Body().c_str(), message.Body().size());
  curl_mime_type(text, "text/plain; charset=utf-8");
  curl_mime_encoder(text, "quoted-printable");
  for (const auto& path : message.Attachments()) {
    curl_mimepart* part = curl_mime_addpart(mime.get());
    if (curl_mime_filedata(part, path.c_str()) != CURLE_OK)
      throw Error(kInvalidArgument, kSource, "Cannot read the attachment '" + path + "'");
    curl_mime_type(part, "application/octet-stream");
    curl_mime_encoder(part, "base64");
  }
  curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

  char detail[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
  const CURLcode result = curl_easy_perform(c);
  if (result != CURLE_OK) {
    std::string why = *detail ? detail : curl_easy_strerror(result);
    // The library's texts hold no password; make sure of it all the same.
    for (size_t at; !password_.empty() && (at = why.find(password_)) != std::string::npos;)
      why.replace(at, password_.size(), "***");
    throw Error(kMailSendFailed, kSource, "The mail was not sent: " + why);
  }
}

}  // namespace cvkit
