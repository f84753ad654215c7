// pelko-auth [--defaults FILE] COMMAND [ARG...]
//
// Runs one operation of the authentication manager on the program's own stack: its Keychain,
// the hosted-authentication service at PELKO_AUTH_URL (key PELKO_AUTH_PUBLISHABLE_KEY), the
// backend at API_BASE_URL and the redirect at OAUTH_REDIRECT_URL, the build settings and the
// bundle otherwise. Settings live in memory unless --defaults names a file. The stored
// session is restored before the command runs.
//
// Commands: status, guest, check EMAIL, sign-up EMAIL NAME, sign-in EMAIL, reset EMAIL,
// resend EMAIL, sign-in-url google|apple (prints the address, opens nothing), exchange CODE,
// flags, profile FIRST LAST, sign-out, delete-account. sign-up and sign-in read the password
// as one line from standard input, never from the arguments.
//
// Prints one JSON object: {"ok": bool, "result": value or null, "errorMessage": text or null,
// "user": {"id", "email", "isAnonymous", "displayName"} or null, "flags": [texts]}; never a
// token, a password or a code verifier. Exit status: 0 ok, 1 failure, 2 wrong usage.

#include "ToolSupport.h"
#include "account/AuthenticationManager.h"
#include "account/FeatureFlag.h"
#include "app/AppInfo.h"
#include "platform/Clock.h"
#include "platform/DesktopBackends.h"
#include "platform/JsonFileUserDefaults.h"
#include "platform/Keychain.h"
#include "platform/UserDefaults.h"
#include "platform/UuidText.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <map>

using namespace lirwen;
using namespace Qt::StringLiterals;

namespace {

constexpr int exitFailure = 1;

const FeatureFlag allFlags[] = { FeatureFlag::Todos, FeatureFlag::AssistantMode, FeatureFlag::DictionaryAutoAdd,
    FeatureFlag::Knowledge, FeatureFlag::QuickFix };

// What one command answers: whether it went through and its value.
struct Answer {
    bool ok = false;
    QJsonValue result = QJsonValue::Null;
};

using Command = std::function<QCoro::Task<Answer>(AuthenticationManager &, const QStringList &)>;

struct CommandSpec {
    int arguments;
    bool readsPassword;
    Command run;
};

Answer boolAnswer(bool value)
{
    return { value, value };
}

QString readPassword()
{
    QTextStream in(stdin);
    return in.readLine();
}

QJsonValue userJson(const AuthenticationManager &manager)
{
    const auto &user = manager.currentUser();
    if (!user)
        return QJsonValue::Null;
    const auto name = manager.displayName();
    return QJsonObject { { u"id"_s, UuidText::of(user->id) },
        { u"email"_s, user->email ? QJsonValue(*user->email) : QJsonValue::Null },
        { u"isAnonymous"_s, user->isAnonymous }, { u"displayName"_s, name ? QJsonValue(*name) : QJsonValue::Null } };
}

QJsonArray flagsJson(const AuthenticationManager &manager)
{
    QJsonArray flags;
    for (const FeatureFlag flag : allFlags)
        if (manager.hasFeatureFlag(flag))
            flags.append(rawValue(flag));
    return flags;
}

// Each command reads its arguments (and the password, when it takes one) from `args`.
std::map<QString, CommandSpec> commands()
{
    std::map<QString, CommandSpec> table;
    table[u"status"_s] = { 0, false, [](AuthenticationManager &, const QStringList &) -> QCoro::Task<Answer> {
                              co_return Answer { true, QJsonValue::Null };
                          } };
    table[u"guest"_s] = { 0, false, [](AuthenticationManager &m, const QStringList &) -> QCoro::Task<Answer> {
                             co_await m.continueWithoutAccount();
                             co_return Answer { m.session().has_value(), QJsonValue::Null };
                         } };
    table[u"check"_s] = { 1, false, [](AuthenticationManager &m, const QStringList &args) -> QCoro::Task<Answer> {
                             const QString email = args.at(0);
                             const std::optional<CheckUserResult> found = co_await m.checkUserExists(email);
                             if (!found)
                                 co_return Answer {};
                             co_return Answer { true, found->toJSON() };
                         } };
    table[u"sign-up"_s] = { 2, true, [](AuthenticationManager &m, const QStringList &args) -> QCoro::Task<Answer> {
                               const QString email = args.at(0);
                               const QString name = args.at(1);
                               const QString password = args.at(2);
                               const bool accepted = co_await m.signUpWithEmail(email, password, name);
                               co_return boolAnswer(accepted);
                           } };
    table[u"sign-in"_s] = { 1, true, [](AuthenticationManager &m, const QStringList &args) -> QCoro::Task<Answer> {
                               const QString email = args.at(0);
                               const QString password = args.at(1);
                               co_await m.signInWithEmail(email, password);
                               co_return Answer { !m.errorMessage() && m.session(), QJsonValue::Null };
                           } };
    table[u"reset"_s] = { 1, false, [](AuthenticationManager &m, const QStringList &args) -> QCoro::Task<Answer> {
                             const QString email = args.at(0);
                             const bool sent = co_await m.resetPassword(email);
                             co_return boolAnswer(sent);
                         } };
    table[u"resend"_s] = { 1, false, [](AuthenticationManager &m, const QStringList &args) -> QCoro::Task<Answer> {
                              const QString email = args.at(0);
                              const bool sent = co_await m.resendConfirmationEmail(email);
                              co_return boolAnswer(sent);
                          } };
    table[u"sign-in-url"_s] = { 1, false, [](AuthenticationManager &m, const QStringList &args) -> QCoro::Task<Answer> {
                                   const auto provider = fromRawValue<HostedAuthClient::Provider>(args.at(0));
                                   if (!provider)
                                       co_return Answer {};
                                   HostedAuthClient::QueryItems extra;
                                   if (*provider == HostedAuthClient::Provider::Google)
                                       extra.append({ u"prompt"_s, u"consent"_s });
                                   const QUrl url = co_await m.oauthSignInURL(*provider, extra);
                                   co_return Answer { true, url.toString(QUrl::FullyEncoded) };
                               } };
    table[u"exchange"_s] = { 1, false, [](AuthenticationManager &m, const QStringList &args) -> QCoro::Task<Answer> {
                                const QString code = args.at(0);
                                co_await m.handleOAuthCallback(code);
                                co_return Answer { !m.errorMessage() && m.session(), QJsonValue::Null };
                            } };
    table[u"flags"_s] = { 0, false, [](AuthenticationManager &m, const QStringList &) -> QCoro::Task<Answer> {
                             co_return Answer { m.currentUser().has_value(), flagsJson(m) };
                         } };
    table[u"profile"_s] = { 2, false, [](AuthenticationManager &m, const QStringList &args) -> QCoro::Task<Answer> {
                               const QString first = args.at(0);
                               const QString last = args.at(1);
                               const bool saved = co_await m.updateProfileName(first, last);
                               co_return boolAnswer(saved);
                           } };
    table[u"sign-out"_s] = { 0, false, [](AuthenticationManager &m, const QStringList &) -> QCoro::Task<Answer> {
                                co_await m.signOut();
                                co_return Answer { !m.errorMessage(), QJsonValue::Null };
                            } };
    table[u"delete-account"_s] = { 0, false, [](AuthenticationManager &m, const QStringList &) -> QCoro::Task<Answer> {
                                      const bool deleted = co_await m.deleteAccount();
                                      co_return boolAnswer(deleted);
                                  } };
    return table;
}

constexpr const char *usage
    = "usage: pelko-auth [--defaults FILE] COMMAND [ARG...]\n"
      "commands: status, guest, check EMAIL, sign-up EMAIL NAME, sign-in EMAIL, reset EMAIL,\n"
      "  resend EMAIL, sign-in-url google|apple, exchange CODE, flags, profile FIRST LAST,\n"
      "  sign-out, delete-account (sign-up and sign-in read the password from standard input)\n";

QCoro::Task<int> run(AuthenticationManager &manager, const CommandSpec &spec, QStringList args)
{
    co_await manager.waitUntilSessionInitialized();
    Answer answer;
    try {
        answer = co_await spec.run(manager, args);
    } catch (const std::exception &e) {
        // The operations never throw; the building of a sign-in address may.
        manager.setErrorMessage(QString::fromUtf8(e.what()));
    }
    const QJsonObject output { { u"ok"_s, answer.ok }, { u"result"_s, answer.result },
        { u"errorMessage"_s, manager.errorMessage() ? QJsonValue(*manager.errorMessage()) : QJsonValue::Null },
        { u"user"_s, userJson(manager) }, { u"flags"_s, flagsJson(manager) } };
    printJSONLine(output);
    co_return answer.ok ? 0 : exitFailure;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Runs one operation of the authentication manager and prints its outcome."_s);
    const QCommandLineOption defaultsOption(
        u"defaults"_s, u"The settings file to use (else settings stay in memory)."_s, u"FILE"_s);
    parser.addOption(defaultsOption);
    parser.addPositionalArgument(u"COMMAND"_s, u"The operation to run, then its arguments."_s, u"COMMAND [ARG...]"_s);
    // A command's arguments are the user's texts, whatever they start with.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (const auto status = parseToolArguments(parser, app.arguments(), usage))
        return *status;
    QStringList args = parser.positionalArguments();
    const QString defaultsFile = parser.value(defaultsOption);
    if (args.isEmpty())
        return usageError(usage);
    const std::map<QString, CommandSpec> table = commands();
    const auto command = table.find(args.takeFirst());
    if (command == table.end() || args.size() != command->second.arguments)
        return usageError(usage);
    if (command->second.readsPassword)
        args.append(readPassword());

    std::unique_ptr<UserDefaults> defaults;
    if (defaultsFile.isEmpty())
        defaults = std::make_unique<UserDefaults>();
    else
        defaults = std::make_unique<JsonFileUserDefaults>(defaultsFile);
    const AppInfo info = AppInfo::main();
    const std::unique_ptr<Keychain> keychain = makeKeychain();
    QNetworkAccessManager network;
    SystemClock clock;
    const std::unique_ptr<AuthenticationManager> manager
        = AuthenticationManager::create(info, *keychain, &network, *defaults, clock,
            AuthenticationManager::hostedBackendURL(info.env()), AuthenticationManager::publishableKey(info.env()));
    const CommandSpec &spec = command->second;
    const int status = runToolTask(app, [&](QStringList) { return run(*manager, spec, args); });
    auto *file = dynamic_cast<JsonFileUserDefaults *>(defaults.get());
    if (file && !file->sync()) {
        std::fprintf(stderr, "Could not write %s\n", qPrintable(file->filePath()));
        return status == 0 ? 1 : status;
    }
    return status;
}
