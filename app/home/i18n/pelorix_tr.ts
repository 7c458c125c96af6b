<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr">
<context>
    <name>Menu</name>
    <message>
        <source>%1%</source>
        <extracomment>A percentage in the menu (a need's level, the volume): %1 is the number; put the sign and any space as your language writes them</extracomment>
        <translation>%%1</translation>
    </message>
    <message>
        <source>Accessory</source>
        <translation>Aksesuar</translation>
    </message>
    <message>
        <source>Adult dragon</source>
        <translation>Yetişkin ejderha</translation>
    </message>
    <message>
        <source>All Settings…</source>
        <translation>Tüm Ayarlar…</translation>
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
        <extracomment>A need's bar in the menu: having a bath</extracomment>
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
        <source>Behavior &amp; Schedule</source>
        <translation>Davranış ve Program</translation>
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
        <source>Check for Updates…</source>
        <translation>Güncellemeleri Denetle…</translation>
    </message>
    <message>
        <source>Click a card to send</source>
        <translation>Göndermek için bir karta tıkla</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Renk</translation>
    </message>
    <message>
        <source>Copycat</source>
        <extracomment>A game's card in the menu: the pet shows touches, the person does them back</extracomment>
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
        <extracomment>Tooltip on the Copycat card in the menu</extracomment>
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
        <extracomment>The pet's experience bar in the menu, as in games: care toward the next stage</extracomment>
        <translation>TP</translation>
    </message>
    <message>
        <source>Elder dragon</source>
        <translation>Yaşlı ejderha</translation>
    </message>
    <message>
        <source>Fast</source>
        <extracomment>The walking speed: quick</extracomment>
        <translation>Hızlı</translation>
    </message>
    <message>
        <source>Feedback</source>
        <extracomment>The menu's button and its window: write to support</extracomment>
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
        <extracomment>A game's card in the menu: throw a ball, the pet brings it back</extracomment>
        <translation>Getir</translation>
    </message>
    <message>
        <source>First times %1/%2</source>
        <extracomment>The care bar's tooltip: care from things done for the first time today, of its daily ceiling</extracomment>
        <translation>İlkler %1/%2</translation>
    </message>
    <message>
        <source>Fly Chase</source>
        <extracomment>A game's card in the menu, for a pet that flies: it chases a fly through the air</extracomment>
        <translation>Sinek Kovalamaca</translation>
    </message>
    <message>
        <source>Food</source>
        <extracomment>A need's bar in the menu: eating</extracomment>
        <translation>Yemek</translation>
    </message>
    <message>
        <source>Fox</source>
        <translation>Tilki</translation>
    </message>
    <message>
        <source>Fun</source>
        <extracomment>A need's bar in the menu: playing, the television</extracomment>
        <translation>Eğlence</translation>
    </message>
    <message>
        <source>Games</source>
        <translation>Oyunlar</translation>
    </message>
    <message>
        <source>Games %1/%2</source>
        <extracomment>The care bar's tooltip: care from games played today, of its daily ceiling</extracomment>
        <translation>Oyunlar %1/%2</translation>
    </message>
    <message>
        <source>Gift sack</source>
        <extracomment>A wardrobe item: Santa's sack with presents, carried on the back</extracomment>
        <translation>Hediye çuvalı</translation>
    </message>
    <message>
        <source>Glasses</source>
        <translation>Gözlük</translation>
    </message>
    <message>
        <source>Goes to bed at bedtime</source>
        <translation>Uyku saatinde yatar</translation>
    </message>
    <message>
        <source>Grow</source>
        <translation>Büyüme</translation>
    </message>
    <message>
        <source>HP</source>
        <extracomment>The pet's health bar in the menu, as in games</extracomment>
        <translation>CP</translation>
    </message>
    <message>
        <source>Head</source>
        <translation>Baş</translation>
    </message>
    <message>
        <source>Help</source>
        <extracomment>Settings' tab and the menu's button: how to play, short</extracomment>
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
        <extracomment>A game's card in the menu: the pet hides behind a prop, the person finds it</extracomment>
        <translation>Saklambaç</translation>
    </message>
    <message>
        <source>High %1, low %2</source>
        <translation>En yüksek %1, en düşük %2</translation>
    </message>
    <message>
        <source>Holly wreath</source>
        <extracomment>A wardrobe item: a holly wreath with red berries worn round the neck</extracomment>
        <translation>Çoban püskülü çelengi</translation>
    </message>
    <message>
        <source>It chases a fly in the air; will it catch it?</source>
        <extracomment>Tooltip on the Fly Chase card in the menu</extracomment>
        <translation>Havada bir sinek kovalar; yakalayabilecek mi?</translation>
    </message>
    <message>
        <source>It hides; click it to find it</source>
        <extracomment>Tooltip on the Hide and Seek card in the menu</extracomment>
        <translation>Saklanır; bulmak için tıkla</translation>
    </message>
    <message>
        <source>Knit scarf</source>
        <extracomment>A wardrobe item: a chunky striped knitted scarf</extracomment>
        <translation>Örgü atkı</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Büyük</translation>
    </message>
    <message>
        <source>Lv %1</source>
        <extracomment>The pet's level beside the EXP bar in the menu, as in games</extracomment>
        <translation>Sv. %1</translation>
    </message>
    <message>
        <source>Max</source>
        <extracomment>The EXP bar in the menu at the last stage: fully grown</extracomment>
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
        <source>Name</source>
        <translation>Ad</translation>
    </message>
    <message>
        <source>Needs</source>
        <translation>İhtiyaçlar</translation>
    </message>
    <message>
        <source>Needs %1/%2</source>
        <extracomment>The care bar's tooltip: care from needs seen to today, of its daily ceiling</extracomment>
        <translation>İhtiyaçlar %1/%2</translation>
    </message>
    <message>
        <source>No seasons</source>
        <translation>Mevsim yok</translation>
    </message>
    <message>
        <source>Normal</source>
        <extracomment>The walking speed: the usual pace</extracomment>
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
        <source>On your desktop</source>
        <translation>Masaüstünde</translation>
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
        <extracomment>The care bar's tooltip: care from petting and treats today, of its daily ceiling</extracomment>
        <translation>Sevme %1/%2</translation>
    </message>
    <message>
        <source>Pick up the ball and throw it</source>
        <extracomment>Tooltip on the Fetch card in the menu</extracomment>
        <translation>Topu al ve fırlat</translation>
    </message>
    <message>
        <source>Quiet hours</source>
        <translation>Sessiz saatler</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Çık</translation>
    </message>
    <message>
        <source>Red nose</source>
        <extracomment>A wardrobe item: a round, glowing red nose</extracomment>
        <translation>Kırmızı burun</translation>
    </message>
    <message>
        <source>Reindeer antlers</source>
        <extracomment>A wardrobe item: reindeer antlers on a band, with little bells</extracomment>
        <translation>Ren geyiği boynuzları</translation>
    </message>
    <message>
        <source>Rest</source>
        <extracomment>A need's bar in the menu: sitting down on the bench</extracomment>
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
        <extracomment>A wardrobe item: a wide black belt with a big gold buckle</extracomment>
        <translation>Noel Baba kemeri</translation>
    </message>
    <message>
        <source>Santa hat</source>
        <extracomment>A wardrobe item: a red Santa hat with a fur brim and a pompom</extracomment>
        <translation>Noel Baba şapkası</translation>
    </message>
    <message>
        <source>Seasons</source>
        <translation>Mevsimler</translation>
    </message>
    <message>
        <source>Send it there now</source>
        <extracomment>Tooltip on a need's bar in the menu: a click sends the pet to that scene</extracomment>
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
        <source>Shows in</source>
        <translation>Görüneceği yer</translation>
    </message>
    <message>
        <source>Shows over full-screen apps</source>
        <translation>Tam ekran uygulamaların üzerinde görünür</translation>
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
        <extracomment>A need's bar in the menu: sleeping</extracomment>
        <translation>Uyku</translation>
    </message>
    <message>
        <source>Sleeps when the computer is idle</source>
        <translation>Bilgisayar boştayken uyur</translation>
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
        <source>Stage</source>
        <translation>Aşama</translation>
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
        <source>Tell me when a need is low</source>
        <translation>Bir ihtiyaç azaldığında bana haber ver</translation>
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
        <extracomment>The day's care bar in the menu: how much care the pet had today, out of a full day</extracomment>
        <translation>Bugün</translation>
    </message>
    <message>
        <source>Together</source>
        <translation>Birlikte</translation>
    </message>
    <message>
        <source>Toilet</source>
        <extracomment>A need's bar in the menu: the toilet</extracomment>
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
        <source>Update to %1…</source>
        <translation>%1 sürümüne güncelle…</translation>
    </message>
    <message>
        <source>Update…</source>
        <translation>Güncelle…</translation>
    </message>
    <message>
        <source>Version %1 (%2)</source>
        <extracomment>The version capsule read aloud: the version, then the build number</extracomment>
        <translation>Sürüm %1 (%2)</translation>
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
        <source>Wake to play</source>
        <translation>Oynamak için uyandır</translation>
    </message>
    <message>
        <source>Walking Speed</source>
        <translation>Yürüme Hızı</translation>
    </message>
    <message>
        <source>Walks about by itself</source>
        <translation>Kendi kendine dolaşır</translation>
    </message>
    <message>
        <source>Weather</source>
        <translation>Hava</translation>
    </message>
    <message>
        <source>With a friend %1/%2</source>
        <extracomment>The care bar's tooltip: care from time with a paired friend today, of its daily ceiling</extracomment>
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
    <message>
        <source>Your pet's name</source>
        <translation>Evcil hayvanının adı</translation>
    </message>
</context>
</TS>
