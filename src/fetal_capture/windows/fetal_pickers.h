#pragma once
// The date and hour pickers of the fetal death window: both can show no value
// (a stored date that is no calendar date, an hour not given), as an empty mask.

#include <QDateEdit>
#include <QTimeEdit>

namespace duvo::fetal_capture {

// A date picker that can be left without a value (a stored date that is no
// calendar date); it shows an empty mask then.
class SelectorFecha : public QDateEdit {
public:
    SelectorFecha() {
        setCalendarPopup(true);
        setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        setMinimumDate(QDate(1753, 1, 1));
        setSpecialValueText(QStringLiteral("__/__/____"));
    }
    void pon(const QDate &d) { setDate(d.isValid() ? d : minimumDate()); }
    QDate valor() const { return date() == minimumDate() ? QDate() : date(); }

protected:
    // Tab leaves the picker as it leaves a box (the arrows move between day,
    // month and year).
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

// The hour picker of item 8, also able to show no value.
class SelectorHora : public QTimeEdit {
public:
    SelectorHora() {
        setDisplayFormat(QStringLiteral("HH:mm"));
        connect(this, &QTimeEdit::timeChanged, this, [this] {
            if (escribiendo_) return;
            sinValor_ = false;
            setSpecialValueText(QString());
        });
    }
    void pon(const QTime &t) {
        ++escribiendo_;
        sinValor_ = !t.isValid();
        setSpecialValueText(sinValor_ ? QStringLiteral("__:__") : QString());
        setTime(sinValor_ ? QTime(0, 0) : t);
        --escribiendo_;
    }
    QTime valor() const { return sinValor_ ? QTime() : time(); }

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

private:
    bool sinValor_ = false;
    int escribiendo_ = 0;
};

}  // namespace duvo::fetal_capture
