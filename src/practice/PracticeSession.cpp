#include "practice/PracticeSession.h"

#include "files/DataFolder.h"
#include "bank/FigureName.h"
#include "bank/HardListFile.h"

#include <optional>
#include <utility>

namespace {

// The sample question on show until a question of the bank replaces it.
const char* const SampleCode = "LK0001";
const char* const SampleQuestion = "我国现行法律体系中专门针对无线电管理的最高法律文件及其立法机关是：";
const char* const SampleAnswers[4] = {
    "中华人民共和国业余无线电台管理办法，工业和信息化部",
    "中华人民共和国无线电管理条例，国务院和中央军委",
    "中华人民共和国电信条例，国务院",
    "中华人民共和国无线电管理办法，工业和信息化部",
};

constexpr QByteArrayView CodeTag("[I]");

} // namespace

PracticeSession::PracticeSession(const QString& dataFolder, AnswerShuffler shuffler)
    : m_dataFolder(dataFolder)
    , m_bank(DataFolder::bankFile(dataFolder))
    , m_shuffler(std::move(shuffler))
    , m_questionCode(SampleCode)
    , m_questionCodeText(QString::fromUtf8(SampleCode))
    , m_questionText(QString::fromUtf8(SampleQuestion))
{
    for (int i = 0; i < 4; ++i)
        m_slots[i].text = QString::fromUtf8(SampleAnswers[i]);
    m_slots[0].colour = SlotColour::Red;
}

QString PracticeSession::figurePath() const
{
    return FigureName::pathInFolder(FigureName::figuresFolder(m_dataFolder), m_figureName);
}

const QList<QByteArray>& PracticeSession::activeList() const
{
    return m_practisesHardList ? m_hardList.entries() : m_allList;
}

TextEncoding PracticeSession::activeListEncoding(qsizetype at) const
{
    return m_practisesHardList ? m_hardList.encodingAt(at) : m_bankEncoding;
}

// Runs `action` and puts the hard list back as it was before, also when the
// action fails, so that unsaved entries are never lost to a failed restart.
template <typename Action>
void PracticeSession::keepingHardList(Action action)
{
    HardList kept = m_hardList;
    try {
        action();
    } catch (...) {
        m_hardList = std::move(kept);
        throw;
    }
    m_hardList = std::move(kept);
}

void PracticeSession::startUp()
{
    LoadHardList(m_dataFolder, m_hardList);
    keepingHardList([this] { practise(); });
}

void PracticeSession::practise()
{
    StartPractice();
    m_canStep = true;
}

void PracticeSession::setPractisesHardList(bool checked)
{
    m_practisesHardList = checked;
    keepingHardList([this] { practise(); });
}

void PracticeSession::StartPractice()
{
    m_allList.clear();
    m_hardList.clear();
    listsChanged();
    m_currentNumber = 0;
    ++m_questionShows;
    m_emptyBank = EmptyBank::No;
    if (!m_bank.exists())
        return;
    m_bankEncoding = m_bank.ReadAllList(m_allList);
    if (m_allList.isEmpty())
        m_emptyBank = m_bank.startsWithUtf16ByteOrderMark() ? EmptyBank::Utf16 : EmptyBank::Plain;
    StepQuestion(true);
}

void PracticeSession::StepQuestion(bool forward)
{
    const qsizetype count = activeList().size();
    if (forward) {
        if (m_currentNumber < count)
            ++m_currentNumber;
    } else if (m_currentNumber > 1) {
        --m_currentNumber;
    }
    ++m_questionShows;
    ShowCurrentQuestion();
}

void PracticeSession::ShowCurrentQuestion()
{
    const QList<QByteArray>& list = activeList();
    if (m_currentNumber < 1 || m_currentNumber > list.size())
        return;
    const QByteArray entry = list.at(m_currentNumber - 1);
    const TextEncoding entryEncoding = activeListEncoding(m_currentNumber - 1);
    if (!m_bank.exists())
        return;

    QByteArray answers[4];
    // The block's first "[T]" line is its key; one that comes after "[D]"
    // marks the answers already placed.
    std::optional<AnswerSet> key;
    bool placed = false;
    bool anyLine = false;
    bool figureLine = false;
    const QByteArray endValue = m_bank.ReadQuestionBlock(entry, [&](QByteArrayView tag, QByteArrayView value) {
        if (!anyLine) {
            anyLine = true;
            m_figureName.clear();
        }
        if (tag == CodeTag) {
            m_questionCode = value.toByteArray();
            m_questionCodeText = decoded(value);
            m_questionCodeEncoding = m_bankEncoding;
            m_currentEntry = entry;
            m_currentEntryText = decoded(entry);
            m_currentEntryEncoding = entryEncoding;
        } else if (tag == "[Q]") {
            m_questionText = decoded(value);
        } else if (tag == "[A]") {
            answers[0] = value.toByteArray();
        } else if (tag == "[B]") {
            answers[1] = value.toByteArray();
        } else if (tag == "[C]") {
            answers[2] = value.toByteArray();
        } else if (tag == "[D]") {
            answers[3] = value.toByteArray();
            PlaceAnswers(decoded(answers[0]), decoded(answers[1]), decoded(answers[2]), decoded(answers[3]),
                         key.value_or(AnswerKey::withoutKey()));
            placed = true;
        } else if (tag == "[T]") {
            if (key)
                return;
            key = AnswerKey::rightAnswers(decoded(value));
            if (placed)
                markRightAnswers(*key);
        } else if (tag == "[F]") {
            if (figureLine)
                return;
            figureLine = true;
            m_figureName = FigureName::fromFigureLine(decoded(value));
        }
    });
    if (anyLine && !figureLine)
        m_figureName = FigureName::fromEndLine(decoded(endValue));
}

void PracticeSession::PlaceAnswers(const QString& a, const QString& b, const QString& c, const QString& d,
                                   AnswerSet right)
{
    for (AnswerSlot& slot : m_slots)
        slot = AnswerSlot{};
    m_rightAnswersMissing = false;
    const AnswerShuffler::Arrangement arrangement = m_shuffler.next();
    const QString* answers[4] = {&a, &b, &c, &d};
    for (int i = 0; i < 4; ++i) {
        AnswerSlot& slot = m_slots[arrangement[i]];
        slot.text = *answers[i];
        slot.answer = i;
    }
    markRightAnswers(right);
}

void PracticeSession::markRightAnswers(AnswerSet right)
{
    m_rightAnswers = right;
    for (AnswerSlot& slot : m_slots)
        slot.holdsRightAnswer = slot.answer >= 0 && right.contains(slot.answer);
}

void PracticeSession::selectSlot(int slot)
{
    for (int i = 0; i < 4; ++i)
        m_slots[i].selected = (i == slot);
}

void PracticeSession::setSlotTicked(int slot, bool ticked)
{
    if (slot >= 0 && slot < 4)
        m_slots[slot].selected = ticked;
}

void PracticeSession::commit()
{
    m_rightAnswersMissing = false;
    bool anySelected = false;
    bool wrong = false;
    for (AnswerSlot& slot : m_slots) {
        slot.colour = !slot.selected ? SlotColour::WindowText
            : slot.holdsRightAnswer  ? SlotColour::Green
                                     : SlotColour::Red;
        anySelected = anySelected || slot.selected;
        wrong = wrong || (slot.selected && !slot.holdsRightAnswer);
        m_rightAnswersMissing = m_rightAnswersMissing || (!slot.selected && slot.holdsRightAnswer);
    }
    // Without a tick nothing was answered, as with no choice among radio buttons.
    if (!isMultipleAnswer() || !anySelected)
        m_rightAnswersMissing = false;
    else
        wrong = wrong || m_rightAnswersMissing;
    if (wrong)
        recordWrongAnswer();
}

void PracticeSession::recordWrongAnswer()
{
    const QByteArray entry = CodeTag.toByteArray() + m_questionCode;
    if (m_hardList.contains(entry, m_questionCodeEncoding))
        return;
    m_hardList.append(entry, m_questionCodeEncoding);
    listsChanged();
}

qsizetype PracticeSession::addToHardList(const QList<QByteArray>& entries, TextEncoding encoding)
{
    qsizetype added = 0;
    for (const QByteArray& entry : entries) {
        if (m_hardList.contains(entry, encoding))
            continue;
        m_hardList.append(entry, encoding);
        ++added;
    }
    if (added > 0)
        listsChanged();
    return added;
}

void PracticeSession::removeCurrentFromHardList()
{
    const qsizetype at = m_hardList.indexOf(m_currentEntry, m_currentEntryEncoding);
    if (at < 0)
        return;
    m_hardList.removeAt(at);
    listsChanged();
}

bool PracticeSession::saveHardList()
{
    if (m_hardList.isEmpty())
        return false;
    prepareDataFolderForWriting();
    HardListFile::write(DataFolder::hardListFile(m_dataFolder), m_hardList.entries());
    return true;
}

void PracticeSession::prepareDataFolderForWriting() const
{
    if (m_createsDataFolder)
        DataFolder::ensureExists(m_dataFolder);
}
