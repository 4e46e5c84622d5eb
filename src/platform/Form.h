#pragma once
#include <QDialog>

namespace platform {

// Base of the system's secondary windows. A window is created once, hidden, and
// shown modally or not when a command asks for it; its show, activation and close
// events reach the handlers named like the original's (FormShow, FormActivate,
// FormClose), which the windows override.
class TForm : public QDialog
{
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);

    // Shows the window modally and returns its modal result.
    int ShowModal();

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString& c) { setWindowTitle(c); }

    virtual void FormShow() {}
    virtual void FormActivate() {}
    virtual void FormClose() {}

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    bool m_closing = false;
    bool m_active = false;
};

} // namespace platform
