/*
 * Holds the state behind practising: the list being walked, the question on show, its shuffled
 * answers and the outcome of a submission. startPractice() builds the list from the bank and the
 * mode, step() moves m_currentNumber through the active list, and showCurrentQuestion() fills the
 * fields from the entry found there. m_questionShows numbers the showings, and comparing it with
 * m_answeredShow lets commit() record one answer for each. Answers, notes, favourites and settings
 * go through m_memory, while changes to the hard list stay here until saveHardList() writes them.
 */
#include "practice/PracticeSession.h"

#include "bank/FigureName.h"
#include "bank/HardListFile.h"
#include "bank/Lines.h"
#include "bank/QuestionDigest.h"
#include "files/DataFolder.h"

#include <algorithm>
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

} // namespace

PracticeSession::PracticeSession(const QString& dataFolder, AnswerShuffler shuffler, LearningMemory::Clock clock)
    : m_dataFolder(dataFolder)
    , m_shuffler(std::move(shuffler))
    , m_memory(std::make_unique<LearningMemory>(dataFolder, std::move(clock)))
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

qsizetype PracticeSession::activeListSize() const
{
    return m_practisesHardList ? m_hardList.size() : m_allList.size();
}

// Hard-list entries carry their own encoding; those of m_allList are bare bytes and get the bank's
// here. `at` counts from 0, while m_currentNumber counts from 1.
Entry PracticeSession::activeEntry(qsizetype at) const
{
    return m_practisesHardList ? m_hardList.at(at) : Entry{m_allList.at(at), m_bankEncoding};
}

// Runs `action` and puts the hard list back as it was before, also when the
// action fails, so that unsaved entries are never lost to a failed restart.
template <typename Action>
void PracticeSession::keepingHardList(Action action)
{
    // startPractice() clears m_hardList, so the action sees it empty. A restart that practises the
    // hard list therefore ends with m_currentNumber at 0, and the first step forward shows entry 1
    // of the list put back.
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
    // The order matters: the settings are read from the opened memory, and practise() builds its
    // list from the mode and chapter they give.
    m_memory->open();
    m_mode = StudyModeInfo::fromKey(m_memory->setting(Settings::PlaceMode));
    m_chapter = m_memory->setting(Settings::PlaceChapter);
    m_showsRightAfterWrong = m_memory->setting(Settings::ShowRight);
    loadHardList(m_dataFolder, m_hardList);
    if (!m_hardList.isEmpty()) {
        // The whole file is checked in the encoding of its first entry, which is there only when
        // the list is not empty.
        const TextEncoding encoding = m_hardList.at(0).encoding;
        noteUndecodable(
            {DataFolder::hardListFile(m_dataFolder), encoding, undecodableLines(m_hardList.bytes(), encoding)});
    }
    keepingHardList([this] { practise(); });
    resumeAtSavedPlace();
    // With the bank read, a memory that fell behind its answers is computed again.
    m_memory->rebuildIfNeeded();
}

// At the question of the last run, or when the bank no longer holds it, at
// its number in the list, or the nearest one there is.
void PracticeSession::resumeAtSavedPlace()
{
    const QString code = m_memory->setting(Settings::PlaceCode);
    if (code.isEmpty() || m_listEmpty || m_allList.isEmpty())
        return;
    // Numbers count from 1, so 0 stands for "not found" and also keeps the loop going.
    qsizetype number = 0;
    for (qsizetype i = 0; i < m_allList.size() && number == 0; ++i) {
        if (decodeText(m_allList.at(i).sliced(CodeTag.size()), m_bankEncoding) == code)
            number = i + 1;
    }
    // A saved number 50 in a list of 30 gives 30, and a saved 0 gives 1. The list is not empty
    // here, as the clamp needs.
    if (number == 0)
        number = std::clamp<qsizetype>(m_memory->setting(Settings::PlaceNumber), 1, m_allList.size());
    // practise() has already put this question on show; showing it again would only shuffle its
    // answers once more.
    if (number == m_currentNumber)
        return;
    m_currentNumber = number;
    nextShow();
    showCurrentQuestion();
}

void PracticeSession::savePlace()
{
    // Practising the hard list leaves the saved place alone, so the next start returns to the
    // place in the mode's own list. Below 1 no question of a list is on show.
    if (m_practisesHardList || m_listEmpty || m_currentNumber < 1)
        return;
    m_memory->setSettings(Settings::Changes()
                              .set(Settings::PlaceMode, QString::fromLatin1(StudyModeInfo::of(m_mode).key))
                              .set(Settings::PlaceChapter, m_chapter)
                              .set(Settings::PlaceCode, m_questionCodeText)
                              .set(Settings::PlaceNumber, m_currentNumber));
}

void PracticeSession::setShowsRightAfterWrong(bool shows)
{
    m_showsRightAfterWrong = shows;
    m_memory->setSetting(Settings::ShowRight, shows);
}

bool PracticeSession::isFavourite() const
{
    return canToggleFavourite() && m_memory->favourites().contains(m_questionCodeText);
}

// A note typed for the question on show is kept before another is shown.
void PracticeSession::nextShow()
{
    saveNote();
    // A new number makes m_answeredShow and m_changeNoticeShow stale at once, so the new showing
    // counts as unanswered without either being reset.
    ++m_questionShows;
}

bool PracticeSession::showsNote() const
{
    // A stored note is held back until this showing is answered or memorising is on. The last test
    // asks the stored note and not the draft, so the field stays while a first note is being
    // typed.
    return canWriteNote()
        && (m_memorises || m_answeredShow == m_questionShows || m_memory->note(m_questionCodeText).isEmpty());
}

QString PracticeSession::note() const
{
    // The draft carries its own code and counts only for that question; another question gets its
    // stored note.
    if (m_noteDraft && m_noteDraft->code == m_questionCodeText)
        return m_noteDraft->text;
    return m_memory->note(m_questionCodeText);
}

void PracticeSession::typeNote(const QString& text)
{
    if (canWriteNote())
        m_noteDraft = NoteRecord{m_questionCodeText, text, 0};
}

void PracticeSession::saveNote()
{
    if (!m_noteDraft)
        return;
    // The draft is emptied as it is taken, so a second call writes nothing. It is stored under the
    // code it was typed for, whatever is on show by now.
    const NoteRecord draft = *std::exchange(m_noteDraft, std::nullopt);
    m_memory->setNote(draft.code, draft.text);
}

bool PracticeSession::canToggleFavourite() const
{
    return m_canStep && m_bank && !m_entryMissing && !m_listEmpty && !m_questionCodeText.isEmpty();
}

void PracticeSession::toggleFavourite()
{
    if (canToggleFavourite())
        m_memory->setFavourite(m_questionCodeText, !m_memory->favourites().contains(m_questionCodeText));
}

QString PracticeSession::progressLine() const
{
    const LearningMemory::Totals totals = m_memory->totals(m_bankCodes);
    // Without answers there is no share to give, and the dash avoids dividing by zero. Two right
    // of three give 66.7, shown as 67%.
    const QString accuracy = totals.answers == 0
        ? QStringLiteral("—")
        : QString::number(qRound64(100.0 * double(totals.right) / double(totals.answers))) + u'%';
    return QStringLiteral("已练 %1 / %2 题 · 正确率 %3 · 今日到期 %4 题")
        .arg(totals.practised)
        .arg(totals.questions)
        .arg(accuracy)
        .arg(totals.due);
}

void PracticeSession::practise()
{
    practiseFrom(BankSource::File);
}

void PracticeSession::practiseFrom(BankSource source)
{
    // Stepping is allowed only once the start has returned; a start that throws leaves m_canStep
    // as it was.
    startPractice(source);
    m_canStep = true;
}

void PracticeSession::setPractisesHardList(bool checked)
{
    // Set before the restart, because step() picks the active list by this flag.
    m_practisesHardList = checked;
    restartKeepingHardList(BankSource::File);
}

void PracticeSession::restartKeepingHardList(BankSource source)
{
    keepingHardList([this, source] { practiseFrom(source); });
}

void PracticeSession::setMode(StudyMode mode)
{
    // While the hard list is practised the mode is only remembered; it takes effect when that
    // practice ends and the list is built again.
    m_mode = mode;
    if (m_practisesHardList)
        return;
    restartKeepingHardList(BankSource::Memory);
    savePlace();
}

void PracticeSession::setChapter(const QString& chapter)
{
    m_chapter = chapter;
    // The chapter is remembered in the other modes too, but only the chapter mode's list depends
    // on it.
    if (m_mode != StudyMode::Chapter || m_practisesHardList)
        return;
    restartKeepingHardList(BankSource::Memory);
    savePlace();
}

void PracticeSession::setMemorises(bool memorises)
{
    m_memorises = memorises;
    if (memorises) {
        markRightAnswersGreen();
    } else {
        // Switching off clears the marks of an earlier submission along with the green of
        // memorising.
        for (AnswerSlot& slot : m_slots)
            slot.colour = SlotColour::WindowText;
    }
}

void PracticeSession::markRightAnswersGreen()
{
    for (AnswerSlot& slot : m_slots) {
        if (slot.holdsRightAnswer)
            slot.colour = SlotColour::Green;
    }
}

BankSearch::Result PracticeSession::search(const QString& typed)
{
    // Banks are compared by pointer. Each reading makes a new object, so the first search after it
    // builds a new BankSearch, even over an unchanged file.
    if (!m_search || m_search->bank() != m_bank)
        m_search = std::make_unique<BankSearch>(m_bank);
    return m_search->find(typed, BankSearch::notesHolding(typed, m_memory->notes()));
}

void PracticeSession::showSearchHit(const QByteArray& entry)
{
    // Looks through whichever list is active at the time of the call, so the same lambda serves
    // before and after the switch below. It counts from 1, with 0 for an entry not found.
    const auto numberIn = [this, &entry]() -> qsizetype {
        for (qsizetype i = 0; i < activeListSize(); ++i) {
            if (activeEntry(i).bytes == entry)
                return i + 1;
        }
        return 0;
    };
    qsizetype number = numberIn();
    // The hit may lie outside the chapter, the mode or the hard list now practised. The whole bank
    // in sequence is tried next, and the hard list itself is kept through the restart.
    if (number == 0) {
        m_practisesHardList = false;
        m_mode = StudyMode::Sequential;
        restartKeepingHardList(BankSource::Memory);
        number = numberIn();
        if (number == 0)
            return;
    }
    m_currentNumber = number;
    nextShow();
    showCurrentQuestion();
    savePlace();
}

TodayPlan PracticeSession::todayPlan() const
{
    return todayPlanOf(*m_memory, m_bankCodes);
}

bool PracticeSession::showsChangeNotice() const
{
    if (m_listEmpty || m_entryMissing || !m_bank)
        return false;
    // Told on a showing of the question as the new bank has it.
    const QuestionVersions& versions = m_memory->questionVersions();
    // The first test keeps the notice up for the rest of the showing in which it was taken. The
    // version test holds it back while a question shown before the bank was read again still has
    // its old text on show.
    return m_changeNoticeShow == m_questionShows
        || (versions.isUnseenChange(m_questionCodeText) && versions.current(m_questionCodeText) == m_questionVersion);
}

void PracticeSession::changeNoticeShown()
{
    if (showsChangeNotice() && m_memory->takeChangeNotice(m_questionCodeText))
        m_changeNoticeShow = m_questionShows;
}

void PracticeSession::readBankAgain()
{
    readBank(false);
}

void PracticeSession::readImportedBank()
{
    readBank(true);
}

void PracticeSession::readBank(bool imported)
{
    // The bank is let go first, so a missing file leaves none instead of the previous one. The old
    // one is held only for the comparison below.
    const std::shared_ptr<const Bank> before = std::exchange(m_bank, nullptr);
    const QString path = DataFolder::bankFile(m_dataFolder);
    if (!DataFolder::isExistingFile(path))
        return;
    m_bank = std::make_shared<const Bank>(Bank::read(path));
    // Every "练习" reads the file again, mostly as it was: its questions'
    // digests are those of the read before.
    const bool sameBank = before && before->hasSameContent(*m_bank);
    if (!sameBank)
        m_bankDigests.clear();
    m_bankCodes.clear();
    m_bankCodes.reserve(m_bank->distinctCodeCount());
    QSet<QString> severalRight;
    // The codes and the set of questions with several right answers are gathered anew at every
    // reading; only the digests are spared for an unchanged bank.
    for (qsizetype i = 0; i < m_bank->distinctCodeCount(); ++i) {
        const Question question = m_bank->examQuestion(i);
        m_bankCodes.append(question.textOf(question.code));
        if (question.isMultiple())
            severalRight.insert(m_bankCodes.constLast());
        if (!sameBank)
            m_bankDigests.insert(m_bankCodes.constLast(), qint64(questionDigest(question)));
    }
    m_memory->setSeveralRightAnswers(std::move(severalRight));
    m_memory->readBank(m_bankDigests, imported);
    m_chapters = chaptersOf(*m_bank);
    // A UTF-16 bank has no line of text at all; the start says so in its own words.
    if (!m_bank->startsWithUtf16ByteOrderMark())
        noteUndecodable({path, m_bank->encoding(), m_bank->undecodableLines()});
}

void PracticeSession::noteUndecodable(UndecodableFile file)
{
    // m_undecodableNamed remembers every finding, while m_undecodable holds those not yet taken.
    // The bank is read again at each practice, and an equal finding is not reported twice.
    if (file.lines.isEmpty() || m_undecodableNamed.contains(file))
        return;
    // This copy has to come before the move on the next line empties `file`.
    m_undecodableNamed.append(file);
    m_undecodable.append(std::move(file));
}

QList<UndecodableFile> PracticeSession::takeUndecodableFiles()
{
    return std::exchange(m_undecodable, {});
}

std::shared_ptr<const Bank> PracticeSession::bankForExam()
{
    // The result is still null when the folder has no bank file.
    if (!m_bank)
        readBankAgain();
    return m_bank;
}

void PracticeSession::startPractice(BankSource source)
{
    m_allList.clear();
    m_hardList.clear();
    listsChanged();
    // From 0, the step at the end lands on question 1.
    m_currentNumber = 0;
    // Counted here as well as in step(), because without a bank the return below comes before any
    // step. A typed note is saved here, ahead of the reading.
    nextShow();
    m_emptyBank = EmptyBank::No;
    m_listEmpty = false;
    // With no bank in memory, BankSource::Memory reads the file too.
    if (source == BankSource::File || !m_bank)
        readBankAgain();
    if (!m_bank)
        return;
    m_bankEncoding = m_bank->encoding();
    // A chapter remembered from another bank may not exist in this one; the first chapter then
    // takes its place. Other modes leave the remembered name as it is.
    if (m_mode == StudyMode::Chapter
        && std::none_of(m_chapters.begin(), m_chapters.end(),
                        [this](const Chapter& chapter) { return chapter.name == m_chapter; }))
        m_chapter = m_chapters.isEmpty() ? QString() : m_chapters.front().name;
    if (m_bank->codeLineCount() == 0)
        m_emptyBank = m_bank->startsWithUtf16ByteOrderMark() ? EmptyBank::Utf16 : EmptyBank::Plain;
    StudyContext context;
    context.chapter = m_chapter;
    context.favourites = m_memory->favourites();
    const QHash<QString, QString>& notes = m_memory->notes();
    for (auto it = notes.cbegin(); it != notes.cend(); ++it)
        context.noted.insert(it.key());
    if (m_mode == StudyMode::Review) {
        context.recall = m_memory->recall();
        context.today = m_memory->today();
        context.newPerDay = m_memory->newPerDay();
        context.newToday = m_memory->newToday();
        // While a plan runs, the new questions are the plan's for today, and
        // in the last days the questions weak for the exam day are due too.
        const TodayPlan plan = todayPlan();
        if (plan.state == TodayPlan::State::Planned) {
            context.newPerDay = plan.newQuestions;
            context.newToday = 0;
            // Brings forward only questions due later than today: with today at 100, one due on
            // day 104 that the plan wants is set to 100. The change is made to the context's
            // recall, for this list alone.
            for (const MemoryRecord& record : m_memory->memory()) {
                const auto found = context.recall.find(record.code);
                if (found != context.recall.end() && found->dueDay > context.today
                    && isDueForPlan(*m_memory, record, context.today, plan.examDay))
                    found->dueDay = context.today;
            }
        }
    }
    // Built even while the hard list is practised; step() then walks the hard list instead.
    m_allList = studyList(*m_bank, m_mode, context, m_shuffler.engine());
    step(true);
    if (!m_practisesHardList && m_allList.isEmpty() && m_emptyBank == EmptyBank::No)
        showEmptyList();
}

// The mode's list is empty though the bank is not: the memo says why.
void PracticeSession::showEmptyList()
{
    // With this set, commit(), savePlace() and the favourite do nothing, and the fields cleared
    // below keep the previous question's code from being taken for the one on show.
    m_listEmpty = true;
    m_currentEntry = Entry{};
    m_currentEntryText.clear();
    m_questionCode.clear();
    m_questionCodeText.clear();
    m_questionText = StudyModeInfo::of(m_mode).emptyText();
    clearAnswers();
}

// No figure, no answers, nothing to score.
void PracticeSession::clearAnswers()
{
    m_figureName.clear();
    for (AnswerSlot& slot : m_slots)
        slot = AnswerSlot{};
    m_rightAnswers = AnswerSet();
    m_rightAnswersMissing = false;
    m_keyUnreadable = false;
    m_unreadableKey.clear();
}

void PracticeSession::stepQuestion(bool forward)
{
    // Only this outer step saves the place. startPractice() calls step() directly; saving there
    // would overwrite the last run's place at start-up before resumeAtSavedPlace() has read it.
    step(forward);
    savePlace();
}

void PracticeSession::step(bool forward)
{
    const qsizetype count = activeListSize();
    const qsizetype before = m_currentNumber;
    if (forward) {
        if (m_currentNumber < count)
            ++m_currentNumber;
    } else if (m_currentNumber > 1) {
        --m_currentNumber;
    }
    // The same question shown again at an end of the list is no new chance to answer it.
    const bool answered = m_answeredShow == m_questionShows;
    nextShow();
    // The answered state was read before nextShow() raised the counter. At question 10 of 10,
    // answered in showing 7, a step forward opens showing 8 and marks it answered, so commit()
    // still colours the slots but records nothing more.
    if (answered && before == m_currentNumber)
        m_answeredShow = m_questionShows;
    showCurrentQuestion();
}

// What the question's lines do not give stays on show: without "[Q]" the
// previous text, without "[D]" the previous answers with their marks.
void PracticeSession::showCurrentQuestion()
{
    // With number 0, an empty list or no bank, whatever is on show stays.
    if (m_currentNumber < 1 || m_currentNumber > activeListSize() || !m_bank)
        return;
    // The time an answer took is counted from here, in recordAnswer().
    m_shownAtMs = m_memory->now();
    const Entry entry = activeEntry(m_currentNumber - 1);
    const std::optional<Question> question = m_bank->practiceQuestion(entry.bytes);
    if (!question) {
        showMissingEntry(entry);
        return;
    }
    m_entryMissing = false;
    if (question->hasLines)
        m_figureName = question->figureName();
    // These fields change together, as they name one question: the code for answers and notes, the
    // entry for removal from the hard list. Without a code line all of them stay with the previous
    // question.
    if (question->hasCode) {
        m_questionCode = question->code;
        m_questionCodeText = question->textOf(question->code);
        m_questionCodeEncoding = question->encoding;
        m_currentEntry = entry;
        m_currentEntryText = entry.text();
        // Taken when the question is shown, so an answer given after the bank was read again still
        // counts for the version that was read on screen.
        m_questionVersion = qint64(questionDigest(*question));
    }
    if (question->hasText)
        m_questionText = question->textOf(question->text);
    if (question->hasAnswers)
        placeAnswers(*question);
}

// An entry of the list that the bank does not hold (a hard-list entry of
// another bank, or of an old one) is shown as missing: it can be removed
// from the hard list, and nothing can be answered.
void PracticeSession::showMissingEntry(const Entry& entry)
{
    // Blocks commit() and the favourite, while m_currentEntry below still lets
    // removeCurrentFromHardList() find the entry.
    m_entryMissing = true;
    m_currentEntry = entry;
    m_currentEntryText = entry.text();
    // An entry without the tag is taken whole as the code, since there is nothing to cut off.
    m_questionCode = entry.bytes.startsWith(CodeTag) ? entry.bytes.sliced(CodeTag.size()) : entry.bytes;
    m_questionCodeText = decodeText(m_questionCode, entry.encoding);
    m_questionCodeEncoding = entry.encoding;
    m_questionText = QStringLiteral("题库中没有这道题：") + m_currentEntryText;
    clearAnswers();
}

void PracticeSession::placeAnswers(const Question& question)
{
    for (AnswerSlot& slot : m_slots)
        slot = AnswerSlot{};
    m_rightAnswersMissing = false;
    m_rightAnswers = question.rightAnswers;
    // A key that cannot be scored makes commit() return at once, so such a question is neither
    // coloured nor recorded.
    m_keyUnreadable = !question.isScored();
    m_unreadableKey = m_keyUnreadable ? question.textOf(question.key) : QString();
    const AnswerShuffler::Arrangement arrangement = m_shuffler.next();
    for (int i = 0; i < 4; ++i) {
        // arrangement[i] is the slot that answer i goes to. If arrangement[0] is 2, answer A
        // appears in slot 2, and slot.answer keeps 0 so that recordAnswer() can find the letter
        // again.
        AnswerSlot& slot = m_slots[arrangement[i]];
        slot.text = question.textOf(question.answers[std::size_t(i)]);
        slot.answer = i;
        slot.holdsRightAnswer = m_rightAnswers.contains(i);
    }
    if (m_memorises)
        markRightAnswersGreen();
}
void PracticeSession::selectSlot(int slot)
{
    // Choosing one slot clears the others, as radio buttons do; an index outside 0 to 3 clears all
    // four. setSlotTicked() changes one slot and leaves the rest.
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
    // While memorising, the right answers are already marked, so a submission counts for nothing.
    if (m_keyUnreadable || m_entryMissing || m_listEmpty || m_memorises)
        return;
    m_rightAnswersMissing = false;
    // With A and C right and only A ticked, A turns green and `wrong` is still false after the
    // loop. The missed C sets m_rightAnswersMissing, which then makes the whole answer wrong.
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
    // The sample question on show before any bank is no question to learn.
    if (anySelected && m_answeredShow != m_questionShows && m_bank && m_currentNumber >= 1) {
        // Later submissions of the same showing skip this block: they colour the slots again but
        // add no second answer to the memory.
        m_answeredShow = m_questionShows;
        recordAnswer(!wrong);
    }
    if (!wrong)
        return;
    // Runs for every wrong submission, not just the recorded one; recordWrongAnswer() leaves out
    // an entry already on the list.
    recordWrongAnswer();
    if (m_showsRightAfterWrong)
        markRightAnswersGreen();
}

// The first submission of a showing with something chosen is the answer that counts.
void PracticeSession::recordAnswer(bool correct)
{
    QString chosen;
    for (const AnswerSlot& slot : m_slots) {
        if (slot.selected && slot.answer >= 0)
            chosen += QChar(u'A' + slot.answer);
    }
    // The letters are gathered in slot order, which is shuffled. Ticks on C in slot 0 and A in
    // slot 3 give "CA", stored as "AC".
    std::sort(chosen.begin(), chosen.end());
    // The hard list may be practised while the mode is still Review; its answers count as plain
    // practice, and bringBackLater() must not touch m_allList then.
    const bool reviews = m_mode == StudyMode::Review && !m_practisesHardList;
    m_memory->recordAnswer(m_questionCodeText, correct, chosen, m_memory->now() - m_shownAtMs,
                           reviews ? AnswerMode::Review : AnswerMode::Practice, m_questionVersion);
    if (reviews && !correct)
        bringBackLater();
}

// In the review, a question answered wrong comes again after 3 to 5 others.
void PracticeSession::bringBackLater()
{
    const qsizetype later = std::uniform_int_distribution<qsizetype>(3, 5)(m_shuffler.engine());
    // m_currentNumber, counted from 1, is also the index just after the current question. At
    // number 7 with 3 drawn, the copy goes to index 10 and becomes number 11, after 8, 9 and 10.
    // Near the end it goes last. Being inserted behind the current question, it leaves
    // m_currentNumber valid.
    const qsizetype at = std::min(m_currentNumber + later, m_allList.size());
    m_allList.insert(at, m_allList.at(m_currentNumber - 1));
    listsChanged();
}

void PracticeSession::recordWrongAnswer()
{
    // Entries are the tag followed by the code's raw bytes, so the code is kept undecoded. The
    // encoding goes with it and takes part in the comparison below.
    const Entry entry{CodeTag.toByteArray() + m_questionCode, m_questionCodeEncoding};
    if (m_hardList.contains(entry.bytes, entry.encoding))
        return;
    m_hardList.append(entry);
    listsChanged();
}

qsizetype PracticeSession::addToHardList(const QList<Entry>& entries)
{
    const qsizetype added = m_hardList.appendMissing(entries);
    if (added > 0)
        listsChanged();
    return added;
}

void PracticeSession::removeCurrentFromHardList()
{
    // Nothing happens when the entry is not on the hard list. Otherwise the question stays on show
    // and m_currentNumber is not moved.
    const qsizetype at = m_hardList.indexOf(m_currentEntry.bytes, m_currentEntry.encoding);
    if (at < 0)
        return;
    m_hardList.removeAt(at);
    listsChanged();
}

bool PracticeSession::saveHardList()
{
    // An empty list writes nothing, so a file saved earlier stays as it is; false tells the caller
    // so.
    if (m_hardList.isEmpty())
        return false;
    prepareDataFolderForWriting();
    HardListFile::write(DataFolder::hardListFile(m_dataFolder), m_hardList.bytes());
    return true;
}

void PracticeSession::setCreatesDataFolder(bool creates)
{
    m_createsDataFolder = creates;
    std::function<void()> prepare;
    // The lambda holds its own copy of the path and not `this`, so it does not depend on the
    // session's lifetime. When `creates` is false, an empty function is passed on instead.
    if (creates)
        prepare = [folder = m_dataFolder] { DataFolder::ensureExists(folder); };
    m_memory->setBeforeWriting(std::move(prepare));
}

void PracticeSession::prepareDataFolderForWriting() const
{
    // The hard list's file is not written through m_memory, so its writer has to make the folder
    // itself, under the same setting.
    if (m_createsDataFolder)
        DataFolder::ensureExists(m_dataFolder);
}
