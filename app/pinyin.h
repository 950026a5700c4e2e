#pragma once
// Pinyin initials (助记码): goods, companies and employees are found by the
// first letters of their names' syllables as well as by the names, so
// "bjb" finds 笔记本 and "zsmh" finds 张三贸行.  The initials are kept with
// each row (column PinYin) and made again whenever its name is saved.
//
// The readings come from ICU's Han-Latin transliteration, one reading per
// character (in context for a few words).  Some words shop names use read
// otherwise than ICU reads them (商行 and 银行 read "hang", not "xing"); for a
// name holding one of them the initials hold both forms, the second after a
// space, and a search matches either.

#include <QString>

namespace qf {

// The initials of a text: one lower-case letter for each Chinese character,
// letters and digits as they are (lower case, full-width forms folded),
// everything else left out; with a second form after a space when a word of
// the name reads otherwise.  "笔记本" -> "bjb", "不锈钢螺丝 M6" -> "bxglsm6",
// "张三贸行" -> "zsmx zsmh".  Safe to call from any thread.
QString PinyinInitials(const QString& text);

// The text a search compares with the stored initials: the operator's text
// folded as the initials are (lower case, spaces left out), or empty when
// it holds anything initials cannot (a Chinese character, punctuation).
QString PinyinSearchText(const QString& text);

}  // namespace qf
