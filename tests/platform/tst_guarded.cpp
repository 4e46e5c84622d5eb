#include "platform/Guarded.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"

#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A window with a handler the way the program's windows have them.
struct Form
{
    QStringList seen;
    void textChange(const QString& text)
    {
        if (text == u"x"_s)
            throw std::runtime_error("Ошибка в обработчике");
        seen << text;
    }
    void click() { throw 42; }
};

} // namespace

// An exception thrown by a handler connected through platform::guarded is shown as
// an error box with its text, and the signal's sender carries on.
class TestGuarded : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT
private slots:
    void init() { startSession(); }
    void cleanup() { endSession(); }

    void errorLeavingAHandlerIsShown()
    {
        Form form;
        QLineEdit edit;
        QPushButton button;
        QObject::connect(&edit, &QLineEdit::textChanged, &edit, platform::guarded(&form, &Form::textChange));
        QObject::connect(&button, &QPushButton::clicked, &button, platform::guarded(&form, &Form::click));
        // A handler that takes fewer arguments than the signal gives.
        int clicks = 0;
        QObject::connect(&button, &QPushButton::clicked, &button, platform::guarded([&clicks] { ++clicks; }));

        edit.setText(u"a"_s);
        edit.setText(u"x"_s);
        edit.setText(u"b"_s);
        QCOMPARE(form.seen, (QStringList{u"a"_s, u"b"_s}));
        QCOMPARE(prompt->texts(), QStringList{u"Ошибка в обработчике"_s});
        QCOMPARE(prompt->requests().last().type, platform::MsgType::Error);

        button.click();
        QCOMPARE(prompt->lastText(), u"Неизвестная ошибка"_s);
        QCOMPARE(clicks, 1);
    }
};

TEXTORIAN_TEST_MAIN(TestGuarded)
#include "tst_guarded.moc"
