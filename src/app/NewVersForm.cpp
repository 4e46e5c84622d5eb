/*
 * Offers a newer program version, downloads it and installs it over the executable. N12Click
 * compares versions and opens or reuses the one window, whose button starts a ThreadHTTP. The
 * thread fills its result fields and reports progress to the window; once it has finished,
 * downloadDone reads those fields on the window's thread, hands them to SelfUpdate::Install and,
 * on success, ends the program through g_quit. m_thread is set from the click until downloadDone,
 * and so marks a download in progress.
 */
#include "app/NewVersForm.h"

#include "app/SelfUpdate.h"
#include "common/Hosts.h"
#include "common/Shoes.h"
#include "platform/Guarded.h"
#include "platform/HttpRequest.h"
#include "platform/Prompt.h"
#include "platform/Wait.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QPointer<TNewVers> NewVers;

namespace {

const QString kFailed = u"He удалось обновить Textorian автоматически. Обновите программу самостоятельно"_s;

QString g_executable;
std::function<void()> g_quit = [] { QCoreApplication::exit(0); };

} // namespace

ThreadHTTP::ThreadHTTP(QString site, QObject* receiver) : m_site(std::move(site))
{
    // With receiver as the context, the lambda runs on the window's thread, where widgets may be
    // touched, and the worker waits until it returns. Emitting this from the window's own thread
    // would deadlock.
    connect(this, &ThreadHTTP::started100, receiver, platform::guarded([receiver](int hundreds) {
                if (auto* w = qobject_cast<TNewVers*>(receiver)) {
                    // A file under 100 bytes gives hundreds = 0, and a range of 0 to 0 would turn
                    // the bar into an endless busy indicator, hence the minimum of 1.
                    w->ProgressBar1->setRange(0, std::max(hundreds, 1));
                    w->ProgressBar1->setValue(0);
                    w->ProgressBar1->show();
                }
            }),
            Qt::BlockingQueuedConnection);
    connect(this, &ThreadHTTP::step, receiver, platform::guarded([receiver](int position) {
                if (auto* w = qobject_cast<TNewVers*>(receiver))
                    w->ProgressBar1->setValue(position);
            }),
            Qt::BlockingQueuedConnection);
}

void ThreadHTTP::run()
{
    platform::HttpRequest http;
    http.Headers << u"Accept:application/exe"_s;
    http.HTTPMethod(u"GET"_s, m_site + QString::fromLatin1(SelfUpdate::kProgramPath));
    ResultCode = http.ResultCode;
    if (ResultCode != 200)
        return;
    Program = http.ResponseBody;
    // The bar counts hundreds of bytes; it moves in steps of a hundredth of the file,
    // so a large file costs a hundred calls to the window, not one per 100 bytes.
    const int hundreds = int(Program.size() / 100);
    emit started100(hundreds);
    // For 5,000,000 bytes hundreds is 50000 and stride 500, which gives 100 steps. Below 200
    // hundreds the division yields 0 or 1, and the minimum of 1 keeps the loop advancing.
    const int stride = std::max(1, hundreds / 100);
    for (int position = stride; position <= hundreds; position += stride)
        emit step(position);
    // The loop can stop short of the end: with hundreds = 299 the stride is 2 and the last step
    // 298, so this call fills the bar.
    emit step(hundreds);

    const QString hashUrl = m_site + QString::fromLatin1(SelfUpdate::kHashPath);
    HashTrusted = SelfUpdate::TrustedHashSource(hashUrl);
    if (!HashTrusted)
        return;
    platform::HttpRequest hash;
    hash.HTTPMethod(u"GET"_s, hashUrl);
    // ResultCode speaks for the program file alone. A failed hash request shows only as an empty
    // Hash, which downloadDone passes on to ReadPublishedHash.
    if (hash.ResultCode == 200)
        Hash = hash.ResponseBody;
}

TNewVers::TNewVers(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"NewVers"_s);
    // An accepted close deletes the window, which clears the NewVers QPointer, so the next
    // N12Click creates a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    lbNewVers = new QLabel(this);
    lbNewVers->setObjectName(u"lbNewVers"_s);
    lbMyVers = new QLabel(this);
    lbMyVers->setObjectName(u"lbMyVers"_s);
    QFont bold = lbNewVers->font();
    bold.setBold(true);
    lbNewVers->setFont(bold);
    grid->addWidget(new QLabel(u"Доступна новая версия программы : "_s, this), 0, 0);
    grid->addWidget(lbNewVers, 0, 1);
    grid->addWidget(new QLabel(u"Вы работаете с устаревшей версией: "_s, this), 1, 0);
    grid->addWidget(lbMyVers, 1, 1);
    grid->addWidget(new QLabel(u"Описание изменений: "_s, this), 2, 0);
    grid->setColumnStretch(1, 1);
    root->addLayout(grid);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->hide();
    root->addWidget(ProgressBar1);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn2 = new QPushButton(u"Отмена"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    root->addLayout(buttons);
    resize(460, 170);
    // BitBtn1 was created without text and gets its label here, so this call must follow its
    // creation.
    FormActivate();

    connect(BitBtn1, &QPushButton::clicked, this, platform::guarded(this, &TNewVers::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, platform::guarded([this] { close(); }));
}

TNewVers::~TNewVers()
{
    if (m_thread) {
        // Nothing waits on a window that is gone: the blocking progress calls are
        // released by disconnecting them first.
        m_thread->disconnect();
        m_thread->wait();
    }
}

QString TNewVers::executablePath()
{
    return g_executable.isEmpty() ? QCoreApplication::applicationFilePath() : g_executable;
}

void TNewVers::setExecutablePath(const QString& path)
{
    g_executable = path;
}

void TNewVers::setQuit(std::function<void()> quit)
{
    // An empty function restores the default exit, so downloadDone can call g_quit without a
    // check.
    g_quit = quit ? std::move(quit) : [] { QCoreApplication::exit(0); };
}

void TNewVers::FormActivate()
{
    setCaption(u"Обновление Textorian"_s);
    BitBtn1->setText(u"Обновить Textorian"_s);
}

void TNewVers::closeEvent(QCloseEvent* e)
{
    // "Отмена" during a download hides the window; the download goes on and the
    // window goes when it ends.
    if (m_thread && m_thread->isRunning()) {
        hide();
        // An ignored close does not trigger WA_DeleteOnClose, so the window stays alive as the
        // receiver of the thread's signals.
        e->ignore();
        return;
    }
    platform::TForm::closeEvent(e);
}

void TNewVers::BitBtn1Click()
{
    // The method is public, so disabling the button alone would not stop a second call from
    // replacing a running thread.
    if (m_thread)
        return;
    BitBtn1->setEnabled(false);
    m_thread = std::make_unique<ThreadHTTP>(Hosts::UpdateSite(), this);
    // Connected before start, so that even a download that fails at once still reaches
    // downloadDone.
    connect(m_thread.get(), &QThread::finished, this, platform::guarded(this, &TNewVers::downloadDone));
    m_thread->start();
}

void TNewVers::downloadDone()
{
    // Emptying m_thread lets the close() calls below get past closeEvent and lets a later click
    // start a new download. The local pointer keeps the results alive until this method returns.
    std::unique_ptr<ThreadHTTP> thread = std::move(m_thread);
    // finished is emitted just before the thread really ends, and destroying a QThread that is
    // still running aborts the program.
    thread->wait();
    ProgressBar1->setValue(0);
    ProgressBar1->hide();
    BitBtn1->setEnabled(true);
    QString error;
    if (thread->ResultCode != 200) {
        error = kFailed;
    } else if (!thread->HashTrusted) {
        error = kFailed + u"\r\nКонтрольная сумма доступна только по HTTPS"_s;
    } else {
        const QString expected = SelfUpdate::ReadPublishedHash(thread->Hash);
        const QString why = SelfUpdate::Install(executablePath(), thread->Program, expected);
        if (!why.isEmpty())
            error = kFailed + u"\r\n"_s + why;
    }
    // Hidden here means the window was closed during the download. After a failure such a window
    // is closed for good, while a visible one stays open for another try.
    const bool hidden = isHidden();
    if (!error.isEmpty()) {
        platform::prompt().showMessage(error);
        emit UpdateDone();
        if (hidden)
            close();
        return;
    }
    platform::prompt().showMessage(u"Программа будет закрыта. Для обновления запустите ее заново"_s);
    emit UpdateDone();
    close();
    g_quit();
}

namespace SelfUpdate {

void N12Click(QWidget* mainWindow)
{
    const QString own = Shoes::GetFileVersion();
    const QString site = Hosts::UpdateSite();
    Check check;
    {
        platform::ScopedHourglass busy;
        // The inner block ends the hourglass before a message or the window appears.
        check = CheckVersion(site, own);
    }
    switch (check.outcome) {
    case Outcome::NoSite:
        platform::prompt().showMessage(
            u"Адрес сайта обновлений не задан в настройках ([Hosts] UpdateSite)"_s);
        return;
    case Outcome::Current:
        // The first letter of this message is a Latin B.
        platform::prompt().showMessage(u"Bы используете актуальную версию "_s + own);
        return;
    case Outcome::Newer:
        break;
    default:
        return;
    }
    // A window hidden during a download still exists, so it is shown again with its download
    // running.
    if (!NewVers)
        NewVers = new TNewVers(mainWindow);
    NewVers->lbMyVers->setText(own);
    NewVers->lbNewVers->setText(check.published);
    NewVers->show();
    NewVers->raise();
    NewVers->FormActivate();
}

} // namespace SelfUpdate
