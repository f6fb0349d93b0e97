#pragma once
// "commport.dat": the one saved setting, the number of the port chosen last,
// as one digit and CR LF in the working directory.

#include <QString>

#include <optional>

namespace quorvane {

class CommPortFile {
public:
    explicit CommPortFile(const QString &folder);

    // The first character of the file (empty for an empty file); nothing when
    // the file does not exist.
    std::optional<QString> read() const;
    // Creates or overwrites the file with the digit; false when it cannot be written.
    bool write(int portNumber) const;

    QString path() const { return m_path; }

private:
    QString m_path;
};

} // namespace quorvane
