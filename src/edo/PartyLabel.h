#pragma once
#include <QLabel>

// A label beside a party of the UPD that shows in words what the suggestion service
// said of the party and keeps what it said: the state ("ACTIVE" reads "Действующая")
// or the place ("55.7575,37.6135" reads as a link to the map). The party card keeps
// the value, so a card written before reads the same way.
class TPartyLabel : public QLabel
{
    Q_OBJECT
public:
    enum class Kind
    {
        State,
        Place,
    };
    TPartyLabel(Kind kind, QWidget* parent);

    void setValue(const QString& value);
    QString value() const { return m_value; }

private:
    Kind m_kind;
    QString m_value;
};
