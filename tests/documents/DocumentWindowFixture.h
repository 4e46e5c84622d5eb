#pragma once
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/Shoes.h"
#include "operator/SUZ_Form.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "support/SignedSessionFixture.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

namespace testsupport {

// What the close of a box over the main window does: with the main window shown, a
// window of its own takes the activation and closes, so the window system activates
// the main window again and its activation handler runs as it would; with the main
// window hidden the handler is run directly.
inline void reactivateMainWindow()
{
    if (!Markirovka)
        return;
    if (!Markirovka->isVisible()) {
        Markirovka->FormActivate();
        return;
    }
    QDialog box(Markirovka);
    box.show();
    box.activateWindow();
    if (!QTest::qWaitFor([&box] { return box.isActiveWindow(); }))
        qWarning("the box was not activated");
    box.close();
    Markirovka->activateWindow();
    if (!QTest::qWaitFor([] { return Markirovka->isActiveWindow(); }))
        qWarning("the main window was not activated again");
}

// Hands every dialog on to the test's prompt and then gives the activation back to
// the main window, as the close of a real dialog does. Installed while it lives.
class ActivatingPrompt : public platform::Prompt
{
public:
    explicit ActivatingPrompt(platform::Prompt& inner) : m_inner(inner) { platform::setPrompt(this); }
    ~ActivatingPrompt() override { platform::setPrompt(&m_inner); }
    ActivatingPrompt(const ActivatingPrompt&) = delete;
    ActivatingPrompt& operator=(const ActivatingPrompt&) = delete;

    platform::PromptAnswer ask(const platform::PromptRequest& request) override
    {
        const platform::PromptAnswer answer = m_inner.ask(request);
        reactivateMainWindow();
        return answer;
    }

private:
    platform::Prompt& m_inner;
};

// The program's windows signed in at the fake operator for the tests of the
// document tabs: the participant and group chosen, codes put into the main grid,
// and the documents the fake took checked against their signatures.
class DocumentWindowFixture : public SignedSessionFixture
{
protected:
    TMarkirovka* m = nullptr;

    // The windows created, the operator's token taken and `inn` typed in; with a
    // `group` it is chosen as the user does.
    void signIn(const QString& inn, const QString& group = {})
    {
        createForms();
        m = Markirovka;
        // The deferred start-up runs now, not amid a case's own steps.
        m->tmrShowTimer();
        SUZ_Form->FormShow();
        SUZ_Form->btnGetTokenClick();
        QVERIFY(!Shoes::TokenCRPT.isEmpty());
        m->INN_CZ->setText(inn);
        if (!group.isEmpty()) {
            choose(m->cbGrupp, group);
            m->cbGruppSelect();
        }
    }
    static void choose(QComboBox* box, const QString& text)
    {
        const int i = box->findText(text);
        QVERIFY2(i >= 0, qPrintable(text));
        box->setCurrentIndex(i);
    }
    // Codes in column 1 of a 20-column grid, numbered in column 0.
    void fillGrid(const QStringList& codes)
    {
        m->btnClearClick();
        m->sgKod->setColCount(20);
        m->sgKod->setRowCount(int(codes.size()));
        for (int r = 0; r < codes.size(); ++r) {
            m->sgKod->setCells(0, r, QString::number(r + 1));
            m->sgKod->setCells(1, r, codes[r]);
        }
        m->refreshCommandState();
    }
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 0; r < Markirovka->sgKod->RowCount(); ++r)
            out << Markirovka->sgKod->Cells(col, r);
        return out;
    }
    // The documents the fake took, each signature checked with openssl over exactly
    // the bytes taken; empty when one does not verify.
    QList<FakeOperator::TakenDocument> taken()
    {
        static const QRegularExpression signature(QStringLiteral("\"signature\":\"([A-Za-z0-9+/=]+)\""));
        const auto documents = op->takenDocuments();
        int i = 0;
        for (const auto& r : op->http().requests()) {
            if (r.path != QLatin1String("/api/v3/true-api/lk/documents/create"))
                continue;
            const auto match = signature.match(QString::fromLatin1(r.body));
            if (i >= documents.size() || !match.hasMatch() ||
                !opensslVerifies(match.captured(1).toLatin1(), documents[i].document)) {
                qWarning("document %d: signature does not verify", i);
                return {};
            }
            ++i;
        }
        return documents;
    }
};

} // namespace testsupport
