#pragma once

#include <QCheckBox>
#include <QPainter>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <type_traits>

namespace ui {

// A radio button or check box whose caption wraps onto further lines within the button's width, so
// the long explanatory captions keep their exact text. The whole button area takes the click.
template <class Button> class WordWrapButton : public Button
{
    static constexpr bool isRadio = std::is_base_of_v<QRadioButton, Button>;

public:
    explicit WordWrapButton(const QString &text, QWidget *parent = nullptr) : Button(text, parent) {}

protected:
    bool hitButton(const QPoint &pos) const override { return this->rect().contains(pos); }

    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        this->initStyleOption(&option);
        // The indicator stands level with the first line of the caption.
        option.rect = QRect(0, 0, this->width(), this->fontMetrics().height() + 2);
        QStyleOptionButton indicator = option;
        indicator.rect = this->style()->subElementRect(
            isRadio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, this);
        painter.drawPrimitive(isRadio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, indicator);

        const int spacing = this->style()->pixelMetric(
            isRadio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, &option, this);
        const QRect textRect = this->rect().adjusted(indicator.rect.right() + 1 + spacing, 1, 0, 0);
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;
        painter.drawItemText(textRect, flags, option.palette, this->isEnabled(), this->text(),
                             QPalette::WindowText);
        if (this->hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = painter.boundingRect(textRect, flags, this->text()).adjusted(-1, 0, 1, 1);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
};

using WrapRadioButton = WordWrapButton<QRadioButton>;
using WrapCheckBox = WordWrapButton<QCheckBox>;

} // namespace ui
