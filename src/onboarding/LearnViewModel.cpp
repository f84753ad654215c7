#include "onboarding/LearnViewModel.h"

#include "account/AuthorizationManager.h"
#include "account/GlobalShortcutControl.h"
#include "history/DictationHistory.h"
#include "platform/SystemUserName.h"
#include "platform/UserDefaults.h"
#include "shortcuts/ShortcutName.h"
#include "shortcuts/ShortcutStore.h"
#include "shortcuts/ShortcutViews.h"

#include <QRegularExpression>
#include <QTimer>

namespace lirwen {

namespace {

// The addressee of the sample e-mail and the contact of the chat card.
const QString emailAddressee = QStringLiteral("Sam");

bool isDemoStep(const QString &step)
{
    return step == LearnViewModel::learnMessage || step == LearnViewModel::learnEmail;
}

} // namespace

LearnViewModel::LearnViewModel(Services services, QString onboardingStep, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_step(std::move(onboardingStep))
    , m_firstName(firstName(m_services.userName.fullUserName()))
    , m_shortcutView(m_services.shortcutViews.boundShortcut(ShortcutName::dictation().rawValue, this))
{
    connect(&m_services.history, &DictationHistory::itemsChanged, this, &LearnViewModel::historyCountChanged);
}

QString LearnViewModel::firstName(const QString &fullUserName)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    const QStringList words = fullUserName.trimmed().split(whiteSpace, Qt::SkipEmptyParts);
    return words.isEmpty() ? QStringLiteral("there") : words.first();
}

void LearnViewModel::setOnboardingStep(const QString &step)
{
    if (m_step == step)
        return;
    m_step = step;
    if (m_shown && m_services.setEmailDemoActive)
        m_services.setEmailDemoActive(step == learnEmail);
    if (step == learnEmail) {
        // After the current update, as the e-mail card's body exists only from then on.
        QTimer::singleShot(0, this, [this] {
            if (m_step == learnEmail)
                setFocusedField(learnEmail);
        });
    } else {
        setFocusedField({});
    }
    emit onboardingStepChanged();
    emit triedChanged();
}

int LearnViewModel::stepIndex() const
{
    return int(QStringList { learnMessage, learnEmail, learnList }.indexOf(m_step));
}

void LearnViewModel::setFocusedField(const QString &field)
{
    if (m_focusedField == field)
        return;
    m_focusedField = field;
    emit focusedFieldChanged();
    emit triedChanged(); // the tooltip follows the focus
}

void LearnViewModel::setMessageText(const QString &text)
{
    if (m_messageText == text)
        return;
    m_messageText = text;
    emit messageTextChanged();
}

void LearnViewModel::setEmailBodyText(const QString &text)
{
    if (m_emailBodyText == text)
        return;
    m_emailBodyText = text;
    emit emailBodyTextChanged();
}

bool LearnViewModel::tooltipVisible() const
{
    return m_focusedField != learnMessage && !m_tried.contains(learnMessage);
}

QStringList LearnViewModel::headings()
{
    return { QStringLiteral("Press the shortcut to use Pelko"),
        QStringLiteral("Pelko punctuates, formats, and fixes mistake.") };
}

QString LearnViewModel::heading() const
{
    return headings().value(m_step == learnEmail ? 1 : 0);
}

QString LearnViewModel::leadText() const
{
    return m_step == learnEmail ? QStringLiteral("You can double-tap") : QStringLiteral("Hold down");
}

QStringList LearnViewModel::tailWords() const
{
    const QString tail = m_step == learnEmail
        ? QStringLiteral("to go hands-free, so you don't have to hold it.")
        : QStringLiteral(", speak, and release to paste your dictation in the selected text zone.");
    return tail.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString LearnViewModel::emailPlaceholder() const
{
    return QStringLiteral("Hi %1,\n\nCan we meet tomorrow at 9 am, actually no 10 am to discuss the new project?\n\n"
                          "Best,\n%2")
        .arg(emailAddressee, m_firstName);
}

QString LearnViewModel::composePlaceholder() const
{
    const ShortcutViewServices &views = m_services.shortcutViews.services();
    const std::optional<Shortcut> shortcut = views.store.load(ShortcutName::dictation());
    const QString name = shortcut ? shortcut->displayString(views.layout) : QStringLiteral("shortcut");
    return QStringLiteral("Hold down on %1 and start speaking...").arg(name);
}

void LearnViewModel::appeared()
{
    m_shown = true;
    if (!m_services.shortcuts.shortcutsEnabled()) {
        m_services.shortcuts.setShortcutsEnabled(true);
        m_services.shortcuts.installShortcutHandlers();
    }
    m_baseline = m_services.history.items().size();
    if (m_services.setEmailDemoActive)
        m_services.setEmailDemoActive(m_step == learnEmail);
}

void LearnViewModel::disappeared()
{
    if (!m_shown)
        return;
    m_shown = false;
    if (m_services.setEmailDemoActive)
        m_services.setEmailDemoActive(false);
    if (AuthorizationManager::onboardingCompletedSetting.read(m_services.defaults))
        return;
    m_services.shortcuts.disableShortcuts();
    if (m_services.resetLeavingOnboarding)
        m_services.resetLeavingOnboarding();
}

void LearnViewModel::continueTapped()
{
    if (currentTried())
        emit nextStepRequested();
}

void LearnViewModel::historyCountChanged()
{
    const qsizetype count = m_services.history.items().size();
    // A count that falls (an entry deleted) keeps the baseline.
    if (!m_baseline || *m_baseline >= count)
        return;
    m_baseline = count;
    if (!isDemoStep(m_step) || m_tried.contains(m_step))
        return;
    m_tried.insert(m_step);
    emit triedChanged();
}

} // namespace lirwen
