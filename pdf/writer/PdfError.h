#pragma once
// The exception raised by the PDF writer and the layout engines.

#include <QString>

#include <stdexcept>

namespace zz {

class PdfError : public std::runtime_error {
public:
    explicit PdfError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace zz
