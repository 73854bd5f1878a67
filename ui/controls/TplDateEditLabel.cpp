/*
 * Implements the caption box: it never takes focus, repaints only when its text actually changes,
 * and paints a grey face, a darker frame and centred black text.
 */
#include "ui/controls/TplDateEditLabel.h"

#include <QPainter>

TplDateEditLabel::TplDateEditLabel(const QString& text, QWidget* parent)
    : QWidget(parent), m_caption(text)
{
    setFocusPolicy(Qt::NoFocus);
}

void TplDateEditLabel::setCaption(const QString& text)
{
    if (m_caption == text)
        return;
    m_caption = text;
    update();
}

void TplDateEditLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, QColor(228, 228, 228));
    p.setPen(QColor(160, 160, 160));
    // Shrunk by one pixel right and bottom so the outline stays inside the widget.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    p.setFont(font());
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, m_caption);
}
