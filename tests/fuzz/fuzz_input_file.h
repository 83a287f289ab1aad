#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// The fuzzers' way to hand bytes to readers that take a path: one file in a
// folder of the process's own under the temporary folder, rewritten for
// every input. Any failure ends the process: a fuzzer that cannot write its
// input tests nothing.
class FuzzInputFile
{
public:
    // `name` inside the folder of this process.
    explicit FuzzInputFile(const QString &name);

    const QString &path() const { return path_; }

    // A second name of the same file (a hard link), so one write serves
    // readers that go by the name as well as by the bytes.
    QString linkAs(const QString &name) const;

    void write(const std::uint8_t *data, std::size_t size) const;

    // The folder of this process's files.
    static QString folder();

private:
    QString path_;
};
