#pragma once

#include "bank/AnswerKey.h"
#include "bank/Bank.h"
#include "bank/BankSearch.h"
#include "bank/Entry.h"
#include "bank/HardList.h"
#include "bank/TextDecoding.h"
#include "practice/AnswerShuffler.h"
#include "practice/AnswerSlot.h"
#include "practice/LearningMemory.h"
#include "practice/StudyList.h"
#include "practice/StudyMode.h"
#include "practice/TodayPlan.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

// A file read whose lines are not all text in the file's encoding: they show
// stand-in characters.
struct UndecodableFile
{
    QString path;
    TextEncoding encoding = TextEncoding::Utf8;
    QList<qsizetype> lines; // numbered from 1

    friend bool operator==(const UndecodableFile&, const UndecodableFile&) = default;
};

// What a practice start found in a bank that exists but gave no question.
enum class EmptyBank {
    No,    // the bank gave questions, or there is no bank at all
    Plain, // an empty file, or one without any "[I]" line
    Utf16, // a file that starts with a UTF-16 byte-order mark
};

// The whole state of a drill and every operation on it. The window shows
// this state and forwards each user action here. Operations that read or
// write a file throw IoError; what they had done before the error stays.
//
// The bank is read into memory at each practice start and after an import;
// showing a question reads no file. Its lines become text in its one
// encoding; what is on show is kept as the text it was read as.
class PracticeSession
{
public:
    PracticeSession(const QString& dataFolder, AnswerShuffler shuffler,
                    LearningMemory::Clock clock = LearningMemory::systemClock());

    // --- state on show ---------------------------------------------------
    const QList<QByteArray>& allList() const { return m_allList; }
    const HardList& hardList() const { return m_hardList; }
    // The encoding of the all list: that of the bank at the last practice start.
    TextEncoding bankEncoding() const { return m_bankEncoding; }
    // The study mode whose list the all list is, and its chapter.
    StudyMode mode() const { return m_mode; }
    const QString& chapter() const { return m_chapter; }
    // The chapters of the bank in memory.
    const QList<Chapter>& chapters() const { return m_chapters; }
    // The list of the mode is empty: the question memo says so, nothing can be answered.
    bool isListEmpty() const { return m_listEmpty; }
    // "背题模式": every question shows its right answers at once, and nothing is recorded.
    bool memorises() const { return m_memorises; }
    // "答错时显示正确答案": a wrong submission marks the right answers too.
    bool showsRightAfterWrong() const { return m_showsRightAfterWrong; }
    // What the candidate has learnt, and the settings kept with it.
    const LearningMemory& learningMemory() const { return *m_memory; }
    LearningMemory& learningMemory() { return *m_memory; }
    // What the plan to the exam day asks of today, for the bank in memory.
    TodayPlan todayPlan() const;
    // The question on show is a favourite.
    bool isFavourite() const;
    // There is a question of the bank on show to add to the favourites or take out.
    bool canToggleFavourite() const;
    // "我的笔记" can be written for the question on show.
    bool canWriteNote() const { return canToggleFavourite(); }
    // Its note shows: in 背题模式, once the question is answered, or when
    // there is none yet; so that a note gives no answer away.
    bool showsNote() const;
    // The note of the question on show, as typed so far.
    QString note() const;
    // "已练 120 / 683 题 · 正确率 85% · 今日到期 12 题" for the bank in memory.
    QString progressLine() const;
    // What the progress store has to tell the user since the last call; empty for nothing.
    QString takeStoreNotice() { return m_memory->takeNotice(); }
    // The bank in memory; null when there is no "data.txt".
    const std::shared_ptr<const Bank>& bank() const { return m_bank; }
    bool practisesHardList() const { return m_practisesHardList; }
    // 1-based position within the active list; 0 when none is selected.
    qsizetype currentNumber() const { return m_currentNumber; }
    // The code on show, without its "[I]" tag, as bytes and as text.
    const QByteArray& questionCode() const { return m_questionCode; }
    const QString& questionCodeText() const { return m_questionCodeText; }
    // The entry that was looked up for the question on show; empty before any.
    const QByteArray& currentEntry() const { return m_currentEntry.bytes; }
    const QString& currentEntryText() const { return m_currentEntryText; }
    const QString& questionText() const { return m_questionText; }
    const AnswerSlots& answerSlots() const { return m_slots; }
    // The right answers of the answers on show.
    AnswerSet rightAnswers() const { return m_rightAnswers; }
    // Several answers are right: the user ticks any set of slots.
    bool isMultipleAnswer() const { return m_rightAnswers.isMultiple(); }
    // The last submission of a multiple-answer question left right answers unticked.
    bool rightAnswersMissing() const { return m_rightAnswersMissing; }
    // The "[T]" value of the question on show is no key: the question is not
    // scored and "提交" does nothing.
    bool isKeyUnreadable() const { return m_keyUnreadable; }
    const QString& unreadableKey() const { return m_unreadableKey; }
    // The figure of the question on show: its file name, empty when it has none.
    const QString& figureName() const { return m_figureName; }
    // Where that figure is looked for; empty when there is no figure or its
    // name would lead out of the figures folder.
    QString figurePath() const;
    // "上一题", "下一题" and "提交" can be used.
    bool canStep() const { return m_canStep; }
    // "提交" can be used: there is a question to answer.
    bool canSubmit() const { return m_canStep && !m_entryMissing && !m_listEmpty && !m_memorises; }
    // The entry on show is not in the bank: its code stands in the code box,
    // the question memo says so and there are no answers.
    bool isEntryMissing() const { return m_entryMissing; }
    // "从易错题目中剔除" can be used.
    bool canRemove() const { return m_practisesHardList; }
    // Differs after every operation that changed the all list or the hard list.
    quint64 listsRevision() const { return m_listsRevision; }
    // Differs after every operation that showed a question, the same one again included.
    quint64 questionShows() const { return m_questionShows; }
    // Of the last practice start (startUp, practise, setPractisesHardList).
    EmptyBank emptyBank() const { return m_emptyBank; }
    // The files read since the last call whose lines are not all text in the
    // file's encoding; each file once a run, unless those lines change.
    QList<UndecodableFile> takeUndecodableFiles();

    const QString& dataFolder() const { return m_dataFolder; }
    // A per-user data folder is made when the program first writes into it;
    // the folder beside the program never is (off by default).
    void setCreatesDataFolder(bool creates);
    // Called before anything is written into the data folder: makes it when
    // the session may, and throws IoError when it cannot be made.
    void prepareDataFolderForWriting() const;

    // --- operations --------------------------------------------------------
    // Three ways into practice: startUp() is the window's first show, which
    // reads "hald.txt" and then practises with that hard list kept;
    // practise() is the click on "练习", which restarts practice and then
    // allows stepping and submitting; startPractice() is the restart they
    // share, which reads the bank, reloads the all list, empties the hard
    // list and shows the first question.
    void startUp();
    void practise();
    // "练习易错题目" toggled: restart practice on the chosen list, hard list kept.
    void setPractisesHardList(bool checked);
    // A mode or a chapter chosen: its list starts at once, hard list kept;
    // while the hard list is practised, it takes effect when that ends.
    void setMode(StudyMode mode);
    void setChapter(const QString& chapter);
    void setMemorises(bool memorises);
    void setShowsRightAfterWrong(bool shows);
    // "收藏" / "取消收藏" of the question on show.
    void toggleFavourite();
    // The text of "我的笔记" typed for the question on show: kept by
    // saveNote(), and before another question is shown.
    void typeNote(const QString& text);
    void saveNote();
    // The questions whose code or text holds `typed`.
    BankSearch::Result search(const QString& typed);
    // A hit of the search chosen: shown in the list on show when it is
    // there, otherwise in "顺序练习" at its place.
    void showSearchHit(const QByteArray& entry);
    // "下一题" (forward) and "上一题" (back). At either end of the list the
    // question on show is shown again, its answers placed anew.
    void stepQuestion(bool forward);
    // The user picked a slot (0 to 3) of a one-answer question; the other
    // slots lose their selection.
    void selectSlot(int slot);
    // The user ticked or unticked a slot (0 to 3) of a multiple-answer question.
    void setSlotTicked(int slot, bool ticked);
    // "提交": colour the selected slots, record a wrong answer in the hard list.
    void commit();
    // "从易错题目中剔除": remove the current entry from the hard list.
    void removeCurrentFromHardList();
    // Appends each of `entries` that the hard list does not hold yet
    // (ignoring letter case, as the check does); returns how many were added.
    qsizetype addToHardList(const QList<Entry>& entries);
    // "保存易错列表": false when the list is empty and nothing was written.
    bool saveHardList();
    // After an import: the bank in memory is the new "data.txt", while the
    // all list stays as it is until the next practice start.
    void readBankAgain();
    // The same after "导入习题": the progress page tells how many of its
    // questions changed.
    void readImportedBank();
    // The question on show changed at a read of the bank, and the candidate
    // has not been told yet, or is being told on this showing.
    bool showsChangeNotice() const;
    // The page has shown that notice: it is not said again but on this showing.
    void changeNoticeShown();
    // The bank a mock exam draws from: the one in memory, or, when its last
    // read failed, "data.txt" read again. Null when there is no "data.txt".
    std::shared_ptr<const Bank> bankForExam();

private:
    void nextShow();
    void readBank(bool imported);
    // Where a practice start takes the bank from: "data.txt" read again, or
    // the bank in memory (a mode, a chapter or a search hit chosen).
    enum class BankSource { File, Memory };
    // Read the bank, reload the all list, empty the hard list, number 0,
    // then step forward when the bank exists.
    void startPractice(BankSource source = BankSource::File);
    void practiseFrom(BankSource source);
    // Show the question at the current number of the active list.
    void showCurrentQuestion();
    // Clear the four slots and put the answers of `question` into them in
    // random order, marking the slots of the right ones.
    void placeAnswers(const Question& question);
    void showMissingEntry(const Entry& entry);
    void clearAnswers();
    void step(bool forward);
    // The place to resume at: the mode, its chapter and the question on show.
    void savePlace();
    void resumeAtSavedPlace();
    void recordAnswer(bool correct);
    void bringBackLater();

    qsizetype activeListSize() const;
    void restartKeepingHardList(BankSource source);
    void showEmptyList();
    void markRightAnswersGreen();
    Entry activeEntry(qsizetype at) const;
    void recordWrongAnswer();
    void noteUndecodable(UndecodableFile file);
    void listsChanged() { ++m_listsRevision; }
    template <typename Action>
    void keepingHardList(Action action);

    QString m_dataFolder;
    bool m_createsDataFolder = false;
    std::shared_ptr<const Bank> m_bank;
    AnswerShuffler m_shuffler;
    StudyMode m_mode = StudyMode::Sequential;
    QString m_chapter;
    QList<Chapter> m_chapters;
    bool m_listEmpty = false;
    bool m_memorises = false;
    bool m_showsRightAfterWrong = false;
    std::unique_ptr<BankSearch> m_search;
    std::unique_ptr<LearningMemory> m_memory;
    QList<QString> m_bankCodes;            // each code of the bank in memory once, as text
    QHash<QString, qint64> m_bankDigests;  // its questions' digests, by code
    quint64 m_answeredShow = 0;            // the showing whose answer was recorded
    quint64 m_changeNoticeShow = 0;        // the showing that tells the question changed
    qint64 m_questionVersion = 0;          // the digest of the question on show
    std::optional<NoteRecord> m_noteDraft; // typed, not kept yet
    qint64 m_shownAtMs = 0;

    QList<QByteArray> m_allList;
    TextEncoding m_bankEncoding = TextEncoding::Utf8;
    HardList m_hardList;
    bool m_practisesHardList = false;
    qsizetype m_currentNumber = 0;
    QByteArray m_questionCode;
    QString m_questionCodeText;
    TextEncoding m_questionCodeEncoding = TextEncoding::Utf8;
    Entry m_currentEntry;
    QString m_currentEntryText;
    QString m_questionText;
    AnswerSlots m_slots;
    AnswerSet m_rightAnswers;
    bool m_rightAnswersMissing = false;
    bool m_keyUnreadable = false;
    QString m_unreadableKey;
    QString m_figureName;
    bool m_canStep = false;
    bool m_entryMissing = false;
    quint64 m_listsRevision = 0;
    quint64 m_questionShows = 0;
    EmptyBank m_emptyBank = EmptyBank::No;
    QList<UndecodableFile> m_undecodable;
    QList<UndecodableFile> m_undecodableNamed;
};
