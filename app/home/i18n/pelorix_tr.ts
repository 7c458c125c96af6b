<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr">
<context>
    <name>Menu</name>
    <message>
        <source>Accessory</source>
        <translation>Aksesuar</translation>
    </message>
    <message>
        <source>Adult dragon</source>
        <translation>Yetişkin ejderha</translation>
    </message>
    <message>
        <source>Amber</source>
        <translation>Kehribar</translation>
    </message>
    <message>
        <source>Asleep</source>
        <translation>Uyuyor</translation>
    </message>
    <message>
        <source>Awake</source>
        <translation>Uyanık</translation>
    </message>
    <message>
        <source>Bath</source>
        <translation>Banyo</translation>
    </message>
    <message>
        <source>Bedtime %1 · Quiet %2</source>
        <translation>Uyku saati %1 · Sessiz %2</translation>
    </message>
    <message>
        <source>Bedtime %1 · Quiet hours off</source>
        <translation>Uyku saati %1 · Sessiz saatler kapalı</translation>
    </message>
    <message>
        <source>Bedtime and quiet hours are off</source>
        <translation>Uyku saati ve sessiz saatler kapalı</translation>
    </message>
    <message>
        <source>Bedtime off · Quiet %1</source>
        <translation>Uyku saati kapalı · Sessiz %1</translation>
    </message>
    <message>
        <source>Bell collar</source>
        <translation>Çıngıraklı tasma</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>İkisi de</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Alt</translation>
    </message>
    <message>
        <source>Bow</source>
        <translation>Fiyonk</translation>
    </message>
    <message>
        <source>By my region</source>
        <translation>Bölgeme göre</translation>
    </message>
    <message>
        <source>Chaotic Goose</source>
        <translation>Kaotik Kaz</translation>
    </message>
    <message>
        <source>Copycat</source>
        <translation>Taklitçi</translation>
    </message>
    <message>
        <source>Coral</source>
        <translation>Mercan</translation>
    </message>
    <message>
        <source>Crown</source>
        <translation>Taç</translation>
    </message>
    <message>
        <source>Day %1 with you</source>
        <translation>Seninle %1. gün</translation>
    </message>
    <message>
        <source>Do its touches back, in order</source>
        <translation>Dokunuşlarını sırayla tekrarla</translation>
    </message>
    <message>
        <source>Dock</source>
        <translation>Dock</translation>
    </message>
    <message>
        <source>Dragon</source>
        <translation>Ejderha</translation>
    </message>
    <message>
        <source>Dragon hatchling</source>
        <translation>Yavru ejderha</translation>
    </message>
    <message>
        <source>EXP</source>
        <translation>TP</translation>
    </message>
    <message>
        <source>Elder dragon</source>
        <translation>Yaşlı ejderha</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Geri Bildirim</translation>
    </message>
    <message>
        <source>Feels like %1</source>
        <translation>Hissedilen %1</translation>
    </message>
    <message>
        <source>Feet</source>
        <translation>Ayaklar</translation>
    </message>
    <message>
        <source>Fetch</source>
        <translation>Getir</translation>
    </message>
    <message>
        <source>First times %1/%2</source>
        <translation>İlkler %1/%2</translation>
    </message>
    <message>
        <source>Fly Chase</source>
        <translation>Sinek Kovalamaca</translation>
    </message>
    <message>
        <source>Food</source>
        <translation>Yemek</translation>
    </message>
    <message>
        <source>Fox</source>
        <translation>Tilki</translation>
    </message>
    <message>
        <source>Fun</source>
        <translation>Eğlence</translation>
    </message>
    <message>
        <source>Games</source>
        <translation>Oyunlar</translation>
    </message>
    <message>
        <source>Games %1/%2</source>
        <translation>Oyunlar %1/%2</translation>
    </message>
    <message>
        <source>Gift sack</source>
        <translation>Hediye çuvalı</translation>
    </message>
    <message>
        <source>Glasses</source>
        <translation>Gözlük</translation>
    </message>
    <message>
        <source>Grow</source>
        <translation>Büyüme</translation>
    </message>
    <message>
        <source>HP</source>
        <translation>CP</translation>
    </message>
    <message>
        <source>Head</source>
        <translation>Baş</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Yardım</translation>
    </message>
    <message>
        <source>Hidden</source>
        <translation>Gizli</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Gizle</translation>
    </message>
    <message>
        <source>Hide and Seek</source>
        <translation>Saklambaç</translation>
    </message>
    <message>
        <source>High %1, low %2</source>
        <translation>En yüksek %1, en düşük %2</translation>
    </message>
    <message>
        <source>Holly wreath</source>
        <translation>Çoban püskülü çelengi</translation>
    </message>
    <message>
        <source>It chases a fly in the air; will it catch it?</source>
        <translation>Havada bir sinek kovalar; yakalayabilecek mi?</translation>
    </message>
    <message>
        <source>It hides; click it to find it</source>
        <translation>Saklanır; bulmak için tıkla</translation>
    </message>
    <message>
        <source>Knit scarf</source>
        <translation>Örgü atkı</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Büyük</translation>
    </message>
    <message>
        <source>Lv %1</source>
        <translation>Sv. %1</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Maks.</translation>
    </message>
    <message>
        <source>Menu Bar</source>
        <translation>Menü Çubuğu</translation>
    </message>
    <message>
        <source>Mint</source>
        <translation>Nane</translation>
    </message>
    <message>
        <source>Move the app to your Applications folder to get updates.</source>
        <translation>Güncellemeleri almak için uygulamayı Uygulamalar klasörüne taşı.</translation>
    </message>
    <message>
        <source>Mute Sounds</source>
        <translation>Sesleri Kapat</translation>
    </message>
    <message>
        <source>Needs</source>
        <translation>İhtiyaçlar</translation>
    </message>
    <message>
        <source>Needs %1/%2</source>
        <translation>İhtiyaçlar %1/%2</translation>
    </message>
    <message>
        <source>No seasons</source>
        <translation>Mevsim yok</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Northern Hemisphere</source>
        <translation>Kuzey Yarımküre</translation>
    </message>
    <message>
        <source>Ocean</source>
        <translation>Okyanus</translation>
    </message>
    <message>
        <source>Out of sight</source>
        <translation>Görünmüyor</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Duraklat</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Duraklatıldı</translation>
    </message>
    <message>
        <source>Paused: the last two launches did not finish</source>
        <translation>Duraklatıldı: son iki açılış tamamlanmadı</translation>
    </message>
    <message>
        <source>Paused: the scene stopped three times in a minute</source>
        <translation>Duraklatıldı: sahne bir dakikada üç kez durdu</translation>
    </message>
    <message>
        <source>Pet</source>
        <translation>Evcil hayvan</translation>
    </message>
    <message>
        <source>Petting %1/%2</source>
        <translation>Sevme %1/%2</translation>
    </message>
    <message>
        <source>Pick up the ball and throw it</source>
        <translation>Topu al ve fırlat</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Çık</translation>
    </message>
    <message>
        <source>Red nose</source>
        <translation>Kırmızı burun</translation>
    </message>
    <message>
        <source>Reindeer antlers</source>
        <translation>Ren geyiği boynuzları</translation>
    </message>
    <message>
        <source>Rest</source>
        <translation>Dinlenme</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Sürdür</translation>
    </message>
    <message>
        <source>Rose</source>
        <translation>Gül</translation>
    </message>
    <message>
        <source>Santa belt</source>
        <translation>Noel Baba kemeri</translation>
    </message>
    <message>
        <source>Santa hat</source>
        <translation>Noel Baba şapkası</translation>
    </message>
    <message>
        <source>Send it there now</source>
        <translation>Şimdi oraya gönder</translation>
    </message>
    <message>
        <source>Set Hours…</source>
        <translation>Saatleri Ayarla…</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Ayarlar…</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Göster</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Boyut</translation>
    </message>
    <message>
        <source>Slate</source>
        <translation>Arduvaz</translation>
    </message>
    <message>
        <source>Sleep</source>
        <translation>Uyku</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Küçük</translation>
    </message>
    <message>
        <source>Southern Hemisphere</source>
        <translation>Güney Yarımküre</translation>
    </message>
    <message>
        <source>Start the Scene</source>
        <translation>Sahneyi Başlat</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Başlıyor…</translation>
    </message>
    <message>
        <source>The Fat Cat</source>
        <translation>Şişko Kedi</translation>
    </message>
    <message>
        <source>The character you picked is no longer offered, so the fox is back.</source>
        <translation>Seçtiğin karakter artık sunulmuyor, bu yüzden tilki geri döndü.</translation>
    </message>
    <message>
        <source>The scene could not start</source>
        <translation>Sahne başlatılamadı</translation>
    </message>
    <message>
        <source>The scene is off until you start it.</source>
        <translation>Sen başlatana kadar sahne kapalı.</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zaman</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Bugün</translation>
    </message>
    <message>
        <source>Together</source>
        <translation>Birlikte</translation>
    </message>
    <message>
        <source>Toilet</source>
        <translation>Tuvalet</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Üst</translation>
    </message>
    <message>
        <source>Trash CEO</source>
        <translation>Çöp Patronu</translation>
    </message>
    <message>
        <source>Turn Effect Off</source>
        <translation>Efekti Kapat</translation>
    </message>
    <message>
        <source>Turn Effect On</source>
        <translation>Efekti Aç</translation>
    </message>
    <message>
        <source>Turn Sounds On</source>
        <translation>Sesleri Aç</translation>
    </message>
    <message>
        <source>Up to three times a day</source>
        <translation>Günde en fazla üç kez</translation>
    </message>
    <message>
        <source>Update…</source>
        <translation>Güncelle…</translation>
    </message>
    <message>
        <source>Version %1 is ready.</source>
        <translation>%1 sürümü hazır.</translation>
    </message>
    <message>
        <source>Violet</source>
        <translation>Menekşe</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Ses düzeyi</translation>
    </message>
    <message>
        <source>Weather</source>
        <translation>Hava</translation>
    </message>
    <message>
        <source>With a friend %1/%2</source>
        <translation>Arkadaşla %1/%2</translation>
    </message>
    <message>
        <source>Young dragon</source>
        <translation>Genç ejderha</translation>
    </message>
    <message>
        <source>Your pet's day</source>
        <translation>Evcil hayvanının günü</translation>
    </message>
</context>
</TS>
