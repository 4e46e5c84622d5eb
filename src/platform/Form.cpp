#include "platform/Form.h"

#include <QCloseEvent>

namespace platform {

TForm::TForm(QWidget* parent) : QDialog(parent)
{
    // Windows of this kind are created once and live until exit.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

int TForm::ShowModal()
{
    return exec();
}

void TForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    // The show handler, then the activation handler, in that order, because the
    // windows' start-up reads rely on it; the window system's own activation that
    // follows is not reported twice.
    FormShow();
    m_activation.shown();
    FormActivate();
}

void TForm::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && m_activation.changed(isActiveWindow(), isVisible()))
        FormActivate();
}

void TForm::closeEvent(QCloseEvent* e)
{
    QDialog::closeEvent(e);
    m_activation.closed();
}

void TForm::done(int r)
{
    if (!m_closing) {
        m_closing = true;
        FormClose();
        m_closing = false;
    }
    m_activation.closed();
    QDialog::done(r);
}

} // namespace platform
