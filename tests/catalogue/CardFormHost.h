#pragma once
#include "catalogue/core/NkCardForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRect>
#include <QString>
#include <QTest>

#include <functional>
#include <utility>

// The host a card form's tests give it in place of the main window: the participant's
// INN from the test, the group's caption from the form's own profile, the user
// "Иванов", no main window to follow, the operator token "operator-token"; a wrong INN
// mark and the form's pauses go nowhere. A test that watches one of them sets its own
// after this.
inline void wireCardHost(TNkCardForm& form, std::function<QString()> inn)
{
    form.host.inn = std::move(inn);
    form.host.groupCaption = [f = &form] { return f->profile().groupCaption; };
    form.host.userName = [] { return QStringLiteral("Иванов"); };
    form.host.mainGeometry = [] { return QRect(); };
    form.host.markInnWrong = [] {};
    form.host.token = [] { return QStringLiteral("operator-token"); };
    form.pause = [](int) {};
}

// The GTIN search button sits at the right end of the GTIN box's line, and the box
// beside it still shows `whole` in full. The caller returns when the test failed.
inline void checkSearchBesideGtinBox(QWidget* form, QComboBox* box, QWidget* button, const QString& whole)
{
    const QRect boxAt(box->mapTo(form, QPoint()), box->size());
    const QRect buttonAt(button->mapTo(form, QPoint()), button->size());
    QVERIFY(button->isVisible());
    QVERIFY(buttonAt.left() > boxAt.right());
    QVERIFY(qAbs(buttonAt.center().y() - boxAt.center().y()) <= 2);
    const QLineEdit* text = box->lineEdit();
    QVERIFY(text->fontMetrics().horizontalAdvance(whole) + 4 <= text->width());
}
