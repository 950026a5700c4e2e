#include "app/pinyin.h"

#include "app/log.h"

#include <QStringList>
#include <memory>
#include <mutex>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace qf {

namespace {

// Words whose reading differs from ICU's, with their reading.
struct Reading {
    const char16_t* word;
    const char* syllables;
};
constexpr Reading kReadings[] = {
    {u"商行", "shang hang"}, {u"银行", "yin hang"}, {u"车行", "che hang"}, {u"贸行", "mao hang"},
    {u"琴行", "qin hang"},   {u"行业", "hang ye"},  {u"长城", "chang cheng"}, {u"音乐", "yin yue"},
};

bool isHan(char32_t c)
{
    return QChar::script(c) == QChar::Script_Han;
}

// ICU's transliterator: made once (it is not cheap), used by one thread at
// a time.
class HanLatin {
public:
    // The syllables of a run of Chinese characters, one a character, or
    // empty when ICU gave a different count.
    QStringList syllables(const QString& han)
    {
        std::lock_guard lock(m_mutex);
        if (!m_made) {
            m_made = true;
            UErrorCode status = U_ZERO_ERROR;
            m_t.reset(icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
            if (U_FAILURE(status)) {
                qCWarning(lcApp) << "pinyin: ICU Han-Latin transliterator unavailable:" << u_errorName(status);
                m_t.reset();
            }
        }
        if (!m_t)
            return {};
        icu::UnicodeString u(reinterpret_cast<const UChar*>(han.utf16()), int32_t(han.size()));
        m_t->transliterate(u);
        return QString(reinterpret_cast<const QChar*>(u.getBuffer()), u.length()).split(u' ', Qt::SkipEmptyParts);
    }

private:
    std::mutex m_mutex;
    bool m_made = false;
    std::unique_ptr<icu::Transliterator> m_t;
};

HanLatin& hanLatin()
{
    static HanLatin h;
    return h;
}

QChar initialOf(const QString& syllable)
{
    for (QChar c : syllable)
        if (c.isLetterOrNumber())
            return c.toLower();
    return {};
}

// The text's parts: its code points and the initial each gives (none for
// what initials leave out).
struct Part {
    qsizetype at;       // index in the text (UTF-16)
    QChar initial;
};

std::vector<Part> parts(const QString& text)
{
    std::vector<Part> out;
    const QList<uint> points = text.toUcs4();
    qsizetype at = 0;
    for (qsizetype i = 0; i < points.size();) {
        if (isHan(points[i])) {
            QString run;
            std::vector<qsizetype> starts;
            for (; i < points.size() && isHan(points[i]); ++i) {
                starts.push_back(at + run.size());
                run += QString::fromUcs4(reinterpret_cast<const char32_t*>(&points[i]), 1);
            }
            const QStringList syllables = hanLatin().syllables(run);
            for (size_t k = 0; k < starts.size(); ++k)
                out.push_back({starts[k], qsizetype(k) < syllables.size() && syllables.size() == qsizetype(starts.size())
                                              ? initialOf(syllables[k])
                                              : QChar()});
            at += run.size();
            continue;
        }
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&points[i]), 1);
        const QString folded = one.normalized(QString::NormalizationForm_KC);
        QChar initial;
        if (folded.size() == 1 && folded[0].unicode() < 128 && folded[0].isLetterOrNumber())
            initial = folded[0].toLower();
        out.push_back({at, initial});
        at += one.size();
        ++i;
    }
    return out;
}

QString joined(const std::vector<Part>& ps)
{
    QString s;
    for (const Part& p : ps)
        if (!p.initial.isNull())
            s += p.initial;
    return s;
}

}  // namespace

QString PinyinInitials(const QString& text)
{
    std::vector<Part> ps = parts(text);
    const QString first = joined(ps);
    bool other = false;
    for (const Reading& r : kReadings) {
        const QString word = QString::fromUtf16(r.word);
        const QStringList syllables = QString::fromLatin1(r.syllables).split(u' ');
        for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + word.size())) {
            for (Part& p : ps) {
                const qsizetype k = p.at - at;
                if (k >= 0 && k < syllables.size() && k < word.size()) {
                    p.initial = initialOf(syllables[k]);
                    other = true;
                }
            }
        }
    }
    const QString second = other ? joined(ps) : QString();
    return second.isEmpty() || second == first ? first : first + u' ' + second;
}

QString PinyinSearchText(const QString& text)
{
    QString out;
    for (QChar c : text.normalized(QString::NormalizationForm_KC)) {
        if (c.isSpace())
            continue;
        if (c.unicode() >= 128 || !c.isLetterOrNumber())
            return {};
        out += c.toLower();
    }
    return out;
}

}  // namespace qf
