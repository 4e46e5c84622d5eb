#pragma once
#include "platform/Form.h"
#include "printing/tConvert.h"

#include <QStringList>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace dConvert {
// Ghostscript's console program; set by the command that shows the window.
extern QString GhostScriptExe;
} // namespace dConvert

// "Конвертация ...": converts the EPS files of its list to PDF files beside them
// and reads their codes, in a worker; showing the window starts the run, its end
// closes the window, and closing it hands the codes read to the main window's code
// grid. Closing it (or the program) during a run stops the run and waits for it.
class TConvertForm : public platform::TForm, private tConvert::ConvertView
{
    Q_OBJECT
public:
    explicit TConvertForm(QWidget* parent = nullptr);
    ~TConvertForm() override;

    void FormShow() override;
    void FormClose() override;
    void Button1Click();
    void Button2Click();

    // Filled by the caller before the window is shown.
    QStringList FileList;
    bool running() const { return m_running; }

    QLabel* labStatus;
    QListWidget* CheckListBox1;
    QLineEdit* Edit1;
    QProgressBar* Gauge;
    QPushButton* Button1;
    QPushButton* Button2;

private:
    void fileStarted(const QString& eps, int percent, int made, int count) override;
    void stepState(int step, bool selected, bool ticked) override;
    void fileDone(int percent, int made, int count) override;
    void showError(const QString& text) override;

    void resetView();
    void showCount(int made, int count);
    void runEnded();
    // The worker's results taken and the worker let go; the number of PDFs made.
    int finishRun();
    // Stops a run that is going and waits for its worker.
    void stopRun();
    void loadCodes();

    bool m_running = false;
    bool m_haveCodes = false;
    QStringList m_codes;
    std::unique_ptr<tConvert::TCnvThread> m_worker;
    bool m_cursor = false; // the busy cursor of the run is shown
};
extern TConvertForm* ConvertForm;
