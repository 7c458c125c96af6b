#pragma once
// The pet's own record as the windows show it: its growth (from the growth file), the days with
// the pet, the diary's latest line and the time with the fox (from the pet time file), and the day
// it is on the user's calendar. Each value tells its observers only when a write changes it.
#include "petlife/Calendar.h"
#include "petlife/FileLoad.h"
#include "petlife/Growth.h"
#include "petlife/PetTime.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace pelorix {

class PetRecord : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString today READ todayText NOTIFY todayChanged)
    Q_PROPERTY(int dayWithPet READ dayWithPetNumber NOTIFY dayWithPetChanged)
    Q_PROPERTY(QString diaryLine READ diaryLineText NOTIFY diaryLineChanged)
    Q_PROPERTY(qint64 foxSeconds READ foxSeconds NOTIFY foxSecondsChanged)

  public:
    explicit PetRecord(std::string today);

    const std::string& today() const { return today_; }
    const Growth& growth() const { return growth_; }
    std::optional<std::int64_t> dayWithPet() const { return dayWithPet_; }
    const std::optional<std::string>& diaryLine() const { return diaryLine_; }
    std::int64_t foxSeconds() const { return foxSeconds_; }

    QString todayText() const { return QString::fromStdString(today_); }
    int dayWithPetNumber() const { return dayWithPet_ ? static_cast<int>(*dayWithPet_) : 0; }
    QString diaryLineText() const { return diaryLine_ ? QString::fromStdString(*diaryLine_) : QString(); }

    // Start-up: the growth file, with the kind touches already seen taken from the pet memory file
    // when the growth file has none yet, and the time with the fox from the pet time file.
    void load(const std::filesystem::path& folder, double now, OnDamage onDamage);
    // The pet told its time: the day with it, the diary's latest line and the time with the fox.
    void told(const PetTime& time, double now, const UserCalendar& calendar);
    void setGrowth(Growth growth);
    void saveGrowth(const std::filesystem::path& folder) const;
    // After everything was deleted: growth starts again with no touches seen, and no time counted.
    void forget();

  Q_SIGNALS:
    void todayChanged();
    void growthChanged();
    void dayWithPetChanged();
    void diaryLineChanged();
    void foxSecondsChanged();

  private:
    void setDayWithPet(std::optional<std::int64_t> day);
    void setDiaryLine(std::optional<std::string> line);
    void setFoxSeconds(std::int64_t seconds);

    std::string today_;
    Growth growth_;
    std::optional<std::int64_t> dayWithPet_;
    std::optional<std::string> diaryLine_;
    std::int64_t foxSeconds_ = 0;
};

} // namespace pelorix
