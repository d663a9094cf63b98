#include "PracticeSession.h"

#include "DataFolder.h"
#include "HardListFile.h"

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
    , m_questionText(SampleQuestion)
{
    for (int i = 0; i < 4; ++i)
        m_slots[i].text = SampleAnswers[i];
    m_slots[0].colour = SlotColour::Red;
}

const QList<QByteArray>& PracticeSession::activeList() const
{
    return m_practisesHardList ? m_hardList.entries() : m_allList;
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
    m_bank.ReadAllList(m_allList);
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
    if (!m_bank.exists())
        return;

    QByteArray answers[4];
    m_bank.ReadQuestionBlock(entry, [&](QByteArrayView tag, QByteArrayView value) {
        if (tag == CodeTag) {
            m_questionCode = value.toByteArray();
            m_currentEntry = entry;
        } else if (tag == "[Q]") {
            m_questionText = value.toByteArray();
        } else if (tag == "[A]") {
            answers[0] = value.toByteArray();
        } else if (tag == "[B]") {
            answers[1] = value.toByteArray();
        } else if (tag == "[C]") {
            answers[2] = value.toByteArray();
        } else if (tag == "[D]") {
            answers[3] = value.toByteArray();
            PlaceAnswers(answers[0], answers[1], answers[2], answers[3]);
        }
    });
}

void PracticeSession::PlaceAnswers(const QByteArray& a, const QByteArray& b, const QByteArray& c, const QByteArray& d)
{
    for (AnswerSlot& slot : m_slots)
        slot = AnswerSlot{};
    const AnswerShuffler::Arrangement arrangement = m_shuffler.next();
    const QByteArray* answers[4] = {&a, &b, &c, &d};
    for (int i = 0; i < 4; ++i)
        m_slots[arrangement[i]].text = *answers[i];
    m_slots[arrangement[0]].holdsRightAnswer = true;
}

void PracticeSession::selectSlot(int slot)
{
    for (int i = 0; i < 4; ++i)
        m_slots[i].selected = (i == slot);
}

void PracticeSession::commit()
{
    for (AnswerSlot& slot : m_slots)
        slot.colour = SlotColour::WindowText;
    for (AnswerSlot& slot : m_slots) {
        if (!slot.selected)
            continue;
        if (slot.holdsRightAnswer) {
            slot.colour = SlotColour::Green;
            continue;
        }
        slot.colour = SlotColour::Red;
        const QByteArray entry = CodeTag.toByteArray() + m_questionCode;
        if (!m_hardList.contains(entry)) {
            m_hardList.append(entry);
            listsChanged();
        }
    }
}

qsizetype PracticeSession::addToHardList(const QList<QByteArray>& entries)
{
    qsizetype added = 0;
    for (const QByteArray& entry : entries) {
        if (m_hardList.contains(entry))
            continue;
        m_hardList.append(entry);
        ++added;
    }
    if (added > 0)
        listsChanged();
    return added;
}

void PracticeSession::removeCurrentFromHardList()
{
    const qsizetype at = m_hardList.indexOf(m_currentEntry);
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
