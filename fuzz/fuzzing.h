#pragma once
// The fuzz targets: each feeds arbitrary bytes to one reader of outside
// input (workbooks, prints, SystemSet.INI, amounts, typed lines) and checks
// what every reader promises: a clear refusal or a sound result, never a
// crash, a hang, memory without bound or half a change.
//
// A target is written once with QF_FUZZ_TARGET and runs three ways: under
// libFuzzer (fuzz_NAME, built by scripts/fuzz.sh in build-fuzz/), over its
// found faults in the test suite (tests/fuzz/), and as the source of its own
// seed corpus (fuzz_seeds).  A broken promise ends the program with the
// reason, as a crash would.

#include "app/db.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace qffuzz {

using Entry = void (*)(const uint8_t* data, size_t size);
// Seed inputs made by the program itself (its exporter, its layouts).
using Seeds = QList<QByteArray> (*)();

struct Target {
    const char* name;
    Entry run;
    Seeds seeds;
};

// Every target linked into this program, in the order of registration.
QList<Target>& Targets();
const Target* FindTarget(const QString& name);

struct Registrar {
    Registrar(const char* name, Entry run, Seeds seeds) { Targets().append({name, run, seeds}); }
};

// A broken promise: prints the target's reason and aborts, which libFuzzer
// and the test suite both report with the input.
[[noreturn]] void Fail(const char* what, const QString& detail = {});
// The input being replayed, named in a failure's report (the test suite).
void SetInputName(const QString& name);
#define QF_FUZZ_CHECK(cond, detail) \
    do {                              \
        if (!(cond))                  \
            ::qffuzz::Fail(#cond, detail); \
    } while (0)

// The input read field by field.  Past the end every read gives an empty or
// zero value, so any input decodes to something.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_pos >= m_size; }
    uint8_t byte();
    // A whole number in [lo, hi].
    int pick(int lo, int hi);
    // Eight bytes as they are: any double, NaN, infinities and denormals too.
    double anyDouble();
    // Text up to the next unit separator (0x1F) or the end, read as UTF-8
    // (bad sequences become U+FFFD).
    QString text();
    // Everything left.
    QByteArray rest();

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Writers of seed inputs in the same encoding.
QByteArray Field(const QString& text);  // the text and its separator
QByteArray DoubleBytes(double v);

// The application object the readers need (fonts for prints, SQL drivers);
// made once, offscreen, unless the program already has one.
void EnsureApplication();

// A SQLite database with the schema, made on first use for each name in a
// temporary folder; targets put back what they change.  Targets use their
// own, as the test suite runs them all in one program.
const qf::Db& ScratchDb(const QString& name);

}  // namespace qffuzz

#define QF_FUZZ_TARGET(NAME, SEEDS)                                                    \
    static void qf_fuzz_##NAME(const uint8_t* data, size_t size);                      \
    static const ::qffuzz::Registrar qf_fuzz_registrar_##NAME(#NAME, qf_fuzz_##NAME, SEEDS); \
    static void qf_fuzz_##NAME(const uint8_t* data, size_t size)
