#pragma once
#include "platform/Form.h"

#include <QByteArray>
#include <QPointer>
#include <QThread>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

// Downloads the new executable and its published hash from the update site on its
// own thread; the progress steps reach the window through blocking queued calls.
class ThreadHTTP : public QThread
{
    Q_OBJECT
public:
    ThreadHTTP(QString site, QObject* receiver);

    // Results, read after the thread has finished.
    int ResultCode = 0;
    QByteArray Program;
    QByteArray Hash;
    bool HashTrusted = false;

signals:
    // The file's size in hundreds of bytes, then each step of the progress bar.
    void started100(int hundreds);
    void step(int position);

protected:
    void run() override;

private:
    QString m_site;
};

// "Обновление Textorian": offers the newer version and installs it.
class TNewVers : public platform::TForm
{
    Q_OBJECT
public:
    explicit TNewVers(QWidget* parent = nullptr);
    ~TNewVers() override;

    void FormActivate() override;
    void BitBtn1Click();

    QLabel* lbNewVers = nullptr;
    QLabel* lbMyVers = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    // The executable replaced by an update (the running program's by default).
    static QString executablePath();
    static void setExecutablePath(const QString& path);
    // Ends the program after a successful update (exit code 0 by default).
    static void setQuit(std::function<void()> quit);

signals:
    // The download and its installation have ended, whatever their outcome.
    void UpdateDone();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void downloadDone();

    std::unique_ptr<ThreadHTTP> m_thread;
};
// The open update window; null while none is open.
extern QPointer<TNewVers> NewVers;

namespace SelfUpdate {
// "Проверить обновления": compares the own version with the published one and opens
// the update window for a newer one.
void N12Click(QWidget* mainWindow);
} // namespace SelfUpdate
