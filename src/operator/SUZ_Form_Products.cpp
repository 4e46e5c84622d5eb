/*
 * Requests product data for a list of GTINs and reports a failed request to the user.
 */
#include "operator/ProductRequests.h"
#include "operator/SUZ_Form.h"
#include "platform/Prompt.h"

#include <QLabel>

void TSUZ_Form::GetInfoGtinTrueApi(const QStringList& gtins, const QString& token, int& code, QString& answer)
{
    const SUZ_Unit::TrueApiAnswer a = SUZ_Unit::ProductInfoTrueApi(gtins, token);
    answer = a.answer;
    // Zero leaves the caller's code untouched, so an earlier error survives.
    if (a.code != 0)
        code = a.code;
}

void TSUZ_Form::PrintErrorTrueApi(const QString& answer, int code)
{
    const QString text = SUZ_Unit::TrueApiErrorText(answer, code);
    platform::prompt().showMessage(text);
    lbErr->setText(text);
}
