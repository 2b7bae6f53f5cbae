#include "cvkit_linux/curl_smtp_client.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cvkit/automation/error.h"
#include "cvkit/core/singletons.h"
#include "cvkit/external/mail_message.h"
#include "cvkit/testing/library_fixture.h"
#include "cvkit/workstation/corvane_mailer.h"
#include "cvkit_linux/mail_settings_file.h"

namespace cvkit {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The loopback relay (testdata/smtp_relay.py) in a child process, stopped on destruction.
class LoopbackRelay {
 public:
  LoopbackRelay(const fs::path& folder, const std::string& name, bool starttls)
      : out_(folder / name) {
    fs::create_directories(out_);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(pipeFds[1], STDOUT_FILENO);
      close(pipeFds[0]);
      const std::string script =
          std::string(CVKIT_SOURCE_DIR) + "/cvkit_linux/testdata/smtp_relay.py";
      const std::string cert = (folder / "cert.pem").string(), key = (folder / "key.pem").string();
      // Debian's python3, which has aiosmtpd; another python3 may come first on PATH.
      execl("/usr/bin/python3", "python3", script.c_str(), cert.c_str(), key.c_str(), out_.c_str(),
            "corvane-mailer", "relay-pass-1", starttls ? "--starttls" : "--no-starttls", nullptr);
      _exit(127);
    }
    close(pipeFds[1]);
    FILE* from = fdopen(pipeFds[0], "r");
    char line[64] = {};
    if (from && std::fgets(line, sizeof line, from)) port_ = std::atoi(line);
    if (from) std::fclose(from);
  }
  ~LoopbackRelay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  int Port() const { return port_; }
  // The saved message `n` (1 for the first) and its envelope.
  std::string Message(int n) const { return ReadAll(out_ / (std::to_string(n) + ".eml")); }
  std::string Envelope(int n) const { return ReadAll(out_ / (std::to_string(n) + ".json")); }
  bool Received() const { return fs::exists(out_ / "1.json"); }

 private:
  fs::path out_;
  pid_t pid_ = -1;
  int port_ = 0;
};

class MailTest : public LibraryTest {
 protected:
  static void SetUpTestSuite() {
    folder_ = fs::temp_directory_path() / ("cvkit-mail-" + std::to_string(getpid()));
    fs::create_directories(folder_);
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost"
        " -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout " +
        (folder_ / "key.pem").string() + " -out " + (folder_ / "cert.pem").string() +
        " 2>/dev/null";
    certificateMade_ = std::system(command.c_str()) == 0;
  }
  static void TearDownTestSuite() { fs::remove_all(folder_); }

  void SetUp() override {
    if (!certificateMade_) GTEST_SKIP() << "openssl could not make a test certificate";
    if (!fs::exists("/usr/bin/python3"))
      GTEST_SKIP() << "no /usr/bin/python3 for the loopback relay";
  }

  // A settings file naming the relay on `port`, with `password`; the environment is cleared
  // of the variables that would override it.
  std::string Settings(int port, const std::string& password, bool withCa = true) {
    for (const char* v : {"CVKIT_MAIL_HOST", "CVKIT_MAIL_PORT", "CVKIT_MAIL_TIMEOUT_MS",
                          "CVKIT_MAIL_ACCOUNT", "CVKIT_MAIL_PASSWORD", "CVKIT_MAIL_CA_FILE"})
      unsetenv(v);
    const fs::path file = folder_ / ("mail-" + std::to_string(++files_) + ".conf");
    std::ofstream(file) << "# test relay\nhost = 127.0.0.1\nport = " << port
                        << "\ntimeout_ms = 5000\n"
                        << "password = " << password << "\n"
                        << (withCa ? "ca_file = " + (folder_ / "cert.pem").string() + "\n" : "");
    return file.string();
  }

  static std::shared_ptr<MailMessage> Message(const std::string& subject = "Case 2024-0113") {
    auto m = std::make_shared<MailMessage>();
    m->SetFrom("Records <records@agency.example>");
    m->AddTo("sergeant@agency.example");
    m->AddCc("clerk@agency.example");
    m->AddBcc("audit@agency.example");
    m->SetSubject(subject);
    m->SetBody("The report is attached.\n");
    return m;
  }

  void Send(const std::string& settings, const std::shared_ptr<MailMessage>& m) {
    ScopedComponent<SmtpClient> client([] { return std::make_shared<CurlSmtpClient>(); });
    ScopedComponent<MailRelaySettings> relay(std::make_shared<MailSettingsFile>(settings));
    Singletons::CorvaneCore()->Mailer()->Send(m);
  }

  static inline fs::path folder_;
  static inline bool certificateMade_ = false;
  static inline int files_ = 0;
};

TEST_F(MailTest, SendsOverStartTlsSignedInWithTheAccount) {
  LoopbackRelay relay(folder_, "ok", true);
  ASSERT_GT(relay.Port(), 0);
  const fs::path attachment = folder_ / "report.bin";
  const std::string bytes("PDF\x00\x01\x02\xff\xfe binary \r\n bytes", 24);
  std::ofstream(attachment, std::ios::binary) << bytes;
  auto m = Message("Überstellung – Fall 2024-0113");
  m->AddAttachment(attachment.string());
  Send(Settings(relay.Port(), "relay-pass-1"), m);

  const std::string envelope = relay.Envelope(1);
  EXPECT_NE(envelope.find("\"from\": \"records@agency.example\""), std::string::npos) << envelope;
  EXPECT_NE(envelope.find("\"to\": [\"sergeant@agency.example\", \"clerk@agency.example\", "
                          "\"audit@agency.example\"]"),
            std::string::npos)
      << envelope;
  EXPECT_NE(envelope.find("\"account\": \"corvane-mailer\""), std::string::npos) << envelope;

  const std::string message = relay.Message(1);
  EXPECT_NE(
      message.find("Subject: " + CurlSmtpClient::EncodedSubject("Überstellung – Fall 2024-0113")),
      std::string::npos)
      << message;
  EXPECT_NE(message.find("To: sergeant@agency.example"), std::string::npos);
  EXPECT_NE(message.find("Cc: clerk@agency.example"), std::string::npos);
  EXPECT_EQ(message.find("audit@"), std::string::npos) << "a blind copy shows in the headers";
  EXPECT_NE(message.find("The report is attached."), std::string::npos);
  EXPECT_NE(message.find("filename=\"report.bin\""), std::string::npos);
  EXPECT_NE(message.find("UERGAAEC//4gYmluYXJ5IA0KIGJ5dGVz"),
            std::string::npos)  // the bytes, base64
      << message;
}

TEST_F(MailTest, EncodesANonAsciiSubjectInWordsOfAtMost75Characters) {
  EXPECT_EQ(CurlSmtpClient::EncodedSubject("Plain subject"), "Plain subject");
  EXPECT_EQ(CurlSmtpClient::EncodedSubject("Café"), "=?UTF-8?B?Q2Fmw6k=?=");
  std::string longSubject;
  for (int i = 0; i < 40; ++i) longSubject += "é";
  const std::string encoded = CurlSmtpClient::EncodedSubject(longSubject);
  std::istringstream words(encoded);
  std::string word;
  int count = 0;
  while (words >> word) {
    ++count;
    EXPECT_LE(word.size(), 75u);
  }
  EXPECT_EQ(count, 2);
}

TEST_F(MailTest, ARelayWithoutStartTlsIsRefused) {
  LoopbackRelay relay(folder_, "plain", false);
  ASSERT_GT(relay.Port(), 0);
  try {
    Send(Settings(relay.Port(), "relay-pass-1"), Message());
    FAIL() << "sent without STARTTLS";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), kMailSendFailed) << e.Description();
  }
  EXPECT_FALSE(relay.Received());
}

TEST_F(MailTest, AnUnverifiedCertificateOrAWrongPasswordSendsNothing) {
  LoopbackRelay relay(folder_, "refusing", true);
  ASSERT_GT(relay.Port(), 0);
  EXPECT_THROW(Send(Settings(relay.Port(), "relay-pass-1", /*withCa=*/false), Message()), Error);
  try {
    Send(Settings(relay.Port(), "wrong-pass-9"), Message());
    FAIL() << "a wrong password was accepted";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), kMailSendFailed);
    EXPECT_EQ(e.Description().find("wrong-pass-9"), std::string::npos) << e.Description();
  }
  EXPECT_FALSE(relay.Received());
}

TEST_F(MailTest, HeaderInjectionAndAMissingRelayFailBeforeAnythingIsSent) {
  LoopbackRelay relay(folder_, "unused", true);
  ASSERT_GT(relay.Port(), 0);
  const std::string settings = Settings(relay.Port(), "relay-pass-1");
  auto injected = Message("Hello\r\nBcc: victim@example.com");
  auto badAddress = Message();
  badAddress->AddTo("x@example.com\nBcc: victim@example.com");
  for (const auto& m : {injected, badAddress}) {
    try {
      Send(settings, m);
      FAIL() << "a line break reached a header";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), 5);
    }
  }
  EXPECT_FALSE(relay.Received());

  ScopedComponent<SmtpClient> client([] { return std::make_shared<CurlSmtpClient>(); });
  ScopedComponent<MailRelaySettings> none(ComponentFactory<MailRelaySettings>{});
  try {
    Singletons::CorvaneCore()->Mailer()->Send(Message());
    FAIL() << "sent with no relay";
  } catch (const Error& e) {
    EXPECT_NE(e.Description().find("No mail relay host is configured"), std::string::npos);
  }
}

TEST(MailSettingsFile, TheInstalledDefaultsAndTheEnvironmentOverrides) {
  const MailRelay shipped =
      MailSettingsFile(std::string(CVKIT_SOURCE_DIR) + "/cvkit_linux/mail.conf").Relay();
  EXPECT_EQ(shipped.host, "");  // nothing is sent until an administrator names the relay
  EXPECT_EQ(shipped.port, 587);
  EXPECT_EQ(shipped.timeoutMilliseconds, 5000);
  EXPECT_EQ(shipped.account, "corvane-mailer");
  EXPECT_EQ(shipped.password.size(), 10u);  // the relay's own password, kept out of the code

  setenv("CVKIT_MAIL_HOST", "relay.example", 1);
  setenv("CVKIT_MAIL_PORT", "2525", 1);
  const MailRelay overridden = MailSettingsFile("/nonexistent/mail.conf").Relay();
  EXPECT_EQ(overridden.host, "relay.example");
  EXPECT_EQ(overridden.port, 2525);
  EXPECT_EQ(overridden.account, "corvane-mailer");
  setenv("CVKIT_MAIL_PORT", "25x", 1);
  EXPECT_THROW(MailSettingsFile("/nonexistent/mail.conf").Relay(), Error);
  unsetenv("CVKIT_MAIL_HOST");
  unsetenv("CVKIT_MAIL_PORT");
}

}  // namespace
}  // namespace cvkit
