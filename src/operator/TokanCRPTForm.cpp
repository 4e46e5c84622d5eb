/*
 * Builds the window that gets a text signed on another computer and takes the signature back.
 * FormActivate brings the text and its identifier in from Shoes; the user carries the text out
 * through the clipboard and pastes the result into the memo. Saving strips the line breaks, puts
 * the signature into Shoes::Signature and closes the window. That global is the only result:
 * closing the window in another way leaves it unchanged here.
 */
#include "operator/TokanCRPTForm.h"

#include "common/AppSettings.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "operator/OperatorSettings.h"
#include "platform/Desktop.h"
#include "platform/Guarded.h"
#include "platform/Widgets.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

TTokanCRPTForm* TokanCRPTForm = nullptr;

namespace {

QToolButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    return b;
}

// Any clipboard that offers text pastes its plain text. Which other formats come
// with it says nothing about the signature: under X11 every owner adds its own
// targets (TARGETS, UTF8_STRING, TIMESTAMP …), and a web page adds its markup,
// of which only the text is taken.
bool hasText(const QMimeData* data)
{
    // mimeData() can return null, so the pointer is tested before it is asked for text.
    return data && data->hasText();
}
} // namespace

// Adds the steps to the root layout from top to bottom, so the order of the statements is the
// order on the screen. The widgets are given this form as their parent, and Qt deletes them with
// it.
TTokanCRPTForm::TTokanCRPTForm(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"TokanCRPTForm"_s);
    setCaption(u"Получение временного токена для \"Честный знак\""_s);
    resize(620, 640);

    auto* root = new QVBoxLayout(this);
    root->addWidget(platform::controls::wrappedLabel(u"1. Скопируйте текст из поля:"_s, this));
    auto* copyRow = new QHBoxLayout;
    edStr = new QLineEdit(this);
    edStr->setObjectName(u"edStr"_s);
    edStr->setReadOnly(true);
    SpeedButton1 = button(u"SpeedButton1"_s, u"Скопировать"_s, this);
    copyRow->addWidget(edStr, 1);
    copyRow->addWidget(SpeedButton1);
    root->addLayout(copyRow);
    root->addWidget(platform::controls::wrappedLabel(
        u"Отправьте его владельцу компьютера с установленной ЭЦП. "_s, this));

    // The address is long: the step's text stands on its own line above it.
    root->addWidget(new QLabel(u"2. Перейдите на сайт Криптопро: "_s, this));
    auto* siteRow = new QHBoxLayout;
    // The address shown is the one in the settings when the form is built; SpeedButton2Click reads
    // the setting again when it opens the page.
    Label3 = new QLabel(AppSettings::read(OperatorSettings::SignDemoPage), this);
    Label3->setObjectName(u"Label3"_s);
    Label3->setCursor(Qt::PointingHandCursor);
    // Without mouse tracking a widget gets move events only while a button is held down, and
    // hovering with the mouse would not reach Label3MouseMove that way.
    Label3->setMouseTracking(true);
    QPalette linkPalette = Label3->palette();
    linkPalette.setColor(QPalette::WindowText, Qt::blue);
    Label3->setPalette(linkPalette);
    // QLabel has no clicked signal, so the form watches the label's mouse events in eventFilter to
    // make it work as a link.
    Label3->installEventFilter(this);
    SpeedButton2 = button(u"SpeedButton2"_s, u"Перейти"_s, this);
    siteRow->addWidget(Label3, 1);
    siteRow->addWidget(SpeedButton2);
    root->addLayout(siteRow);
    root->addWidget(platform::controls::wrappedLabel(
        u"Действия выполняются на  компьютере с установленной ЭЦП!!!"_s, this));
    for (const QString& step : {u"  2.1. На сайте выберите Ваш сертификат в окне \"СЕРТИФИКАТ\""_s,
                                u"  2.2. Вставьте скопированный текст в окно \"Данные для подписи\" "_s,
                                u"  2.3. Нажмите кнопку \"Подписать\"."_s,
                                u"  2.4. Скопируйте текст из окна \"Подпись сформирована успешно\""_s,
                                u"  2.5. Отправьте его в ответ на письмо со строкой для подписания"_s})
        root->addWidget(platform::controls::wrappedLabel(step, this));

    auto* pasteRow = new QHBoxLayout;
    pasteRow->addWidget(
        platform::controls::wrappedLabel(u"3. Вставьте полученный текст в окно ниже: "_s, this), 1);
    SpeedButton3 = button(u"SpeedButton3"_s, u"Вставить"_s, this);
    pasteRow->addWidget(SpeedButton3);
    root->addLayout(pasteRow);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(u"Memo1"_s);
    root->addWidget(Memo1, 1);

    auto* saveRow = new QHBoxLayout;
    saveRow->addWidget(platform::controls::wrappedLabel(u"4. Нажмите кнопку  \"Сохранить\" "_s, this), 1);
    SpeedButton4 = button(u"SpeedButton4"_s, u"Сохранить"_s, this);
    saveRow->addWidget(SpeedButton4);
    root->addLayout(saveRow);
    root->addWidget(
        platform::controls::wrappedLabel(u"Внимание!!! Срок действия ключа равен 10 часам. "_s, this));
    root->addWidget(
        platform::controls::wrappedLabel(u"По истечении времени токен необходимо перевыпустить."_s, this));

    // Stays out of the layouts and hidden: it only carries the identifier that FormActivate puts
    // in.
    edUIID = new QLineEdit(this);
    edUIID->setObjectName(u"edUIID"_s);
    edUIID->hide();

    connect(SpeedButton1, &QToolButton::clicked, this,
            platform::guarded(this, &TTokanCRPTForm::SpeedButton1Click));
    connect(SpeedButton2, &QToolButton::clicked, this,
            platform::guarded(this, &TTokanCRPTForm::SpeedButton2Click));
    connect(SpeedButton3, &QToolButton::clicked, this,
            platform::guarded(this, &TTokanCRPTForm::SpeedButton3Click));
    connect(SpeedButton4, &QToolButton::clicked, this,
            platform::guarded(this, &TTokanCRPTForm::SpeedButton4Click));
}

void TTokanCRPTForm::FormShow()
{
    // The cast gives null when MainParts is null or is not a widget, and the form then stays where
    // it is. Otherwise the centres are matched: with the main window's centre at (800, 500) and a
    // form of 620 by 640, whose own centre is (309, 319), the form moves to (491, 181).
    if (const auto* w = dynamic_cast<const QWidget*>(MainParts))
        move(w->geometry().center() - rect().center());
}

void TTokanCRPTForm::FormActivate()
{
    // The values are taken here and not in the constructor, so a form that is kept and activated
    // again shows the current text.
    edStr->setText(Shoes::DataText);
    edUIID->setText(Shoes::AuthUUID);
}

bool TTokanCRPTForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label3) {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
            platform::guarded(this, &TTokanCRPTForm::Label3MouseMove)();
        else if (event->type() == QEvent::MouseButtonRelease)
            platform::guarded(this, &TTokanCRPTForm::Label3Click)();
    }
    // The label's events are passed on to the base class and not consumed, so the label still
    // handles them itself.
    return platform::TForm::eventFilter(watched, event);
}

void TTokanCRPTForm::SpeedButton1Click()
{
    QGuiApplication::clipboard()->setText(edStr->text());
}

void TTokanCRPTForm::SpeedButton2Click()
{
    // The browser not starting is not reported: the address is on the window to type.
    platform::openUrl(AppSettings::read(OperatorSettings::SignDemoPage));
}

void TTokanCRPTForm::Label3Click()
{
    SpeedButton2Click();
}

void TTokanCRPTForm::Label3MouseMove()
{
    // The font is changed on a copy and set back whole, which keeps its family and size.
    QFont f = Label3->font();
    f.setUnderline(true);
    Label3->setFont(f);
}

void TTokanCRPTForm::SpeedButton3Click()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // A clipboard without text leaves the memo as it was; otherwise the pasted text replaces the
    // whole content and is not inserted at the cursor.
    if (hasText(clipboard->mimeData()))
        Memo1->setPlainText(clipboard->text());
}

// Copies everything but the line breaks: "AB", CR, LF, "CD", LF, "EF" gives "ABCDEF". A CR takes
// whatever follows it, so "AB", CR, "CD" gives "ABD". A CR at the very end moves the index past
// the size, and the loop simply ends.
QString TTokanCRPTForm::withoutLineBreaks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            ++i; // the CR goes with the character after it
            continue;
        }
        if (text[i] == u'\n')
            continue; // the memo's own line break (CR LF where lines are written so)
        out += text[i];
    }
    return out;
}

void TTokanCRPTForm::SpeedButton4Click()
{
    // The cleaned text is written back to the memo too, so the window shows exactly what is
    // stored. An empty memo stores an empty signature.
    const QString signature = withoutLineBreaks(Memo1->toPlainText());
    Memo1->setPlainText(signature);
    Shoes::Signature = signature;
    close();
}
