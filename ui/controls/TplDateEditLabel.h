#pragma once
// The caption box after each number of the date edit ("年", "月" ...): its
// text centred on one line on a light grey face inside a flat frame.

#include <QString>
#include <QWidget>

class TplDateEditLabel : public QWidget {
    Q_OBJECT
public:
    explicit TplDateEditLabel(const QString& text, QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
};
