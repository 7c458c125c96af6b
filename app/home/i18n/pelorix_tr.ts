<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr">
<context>
    <name>Menu</name>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1 asks to play %2</source>
        <translation>%1, %2 oynamak istiyor</translation>
    </message>
    <message>
        <source>%1 asks to play together</source>
        <translation>%1 birlikte oynamak istiyor</translation>
    </message>
    <message>
        <source>%1 days without you! Welcome back.</source>
        <translation>Sensiz %1 gün! Tekrar hoş geldin.</translation>
    </message>
    <message>
        <source>%1 did not answer.</source>
        <translation>%1 yanıt vermedi.</translation>
    </message>
    <message>
        <source>%1 ended playing together.</source>
        <translation>%1 birlikte oynamayı bitirdi.</translation>
    </message>
    <message>
        <source>%1 gave me a treat</source>
        <translation>%1 bana ödül verdi</translation>
    </message>
    <message>
        <source>%1 has a newer version. Update the app to play this game.</source>
        <translation>%1 daha yeni bir sürüm kullanıyor. Bu oyunu oynamak için uygulamayı güncelle.</translation>
    </message>
    <message>
        <source>%1 has a newer version. Update the app to see everything.</source>
        <translation>%1 daha yeni bir sürüm kullanıyor. Her şeyi görmek için uygulamayı güncelle.</translation>
    </message>
    <message>
        <source>%1 is bored.</source>
        <translation>%1 sıkıldı.</translation>
    </message>
    <message>
        <source>%1 is hungry.</source>
        <translation>%1 acıktı.</translation>
    </message>
    <message>
        <source>%1 is sleepy.</source>
        <translation>%1 uykulu.</translation>
    </message>
    <message>
        <source>%1 is tired.</source>
        <translation>%1 yoruldu.</translation>
    </message>
    <message>
        <source>%1 kicked me</source>
        <translation>%1 beni tekmeledi</translation>
    </message>
    <message>
        <source>%1 left, so playing together ended.</source>
        <translation>%1 ayrıldı, bu yüzden birlikte oyun bitti.</translation>
    </message>
    <message>
        <source>%1 needs a bath.</source>
        <translation>%1 banyo yapmalı.</translation>
    </message>
    <message>
        <source>%1 needs the toilet.</source>
        <translation>%1 tuvalete gitmeli.</translation>
    </message>
    <message>
        <source>%1 of %2 worn</source>
        <extracomment>A pack card: pieces worn of the goal</extracomment>
        <translation>%2 parçadan %1 tanesi giyili</translation>
    </message>
    <message>
        <source>%1 petted me</source>
        <translation>%1 beni sevdi</translation>
    </message>
    <message>
        <source>%1 pieces</source>
        <extracomment>A pack card without a gift: its size</extracomment>
        <translation>%1 parça</translation>
    </message>
    <message>
        <source>%1 pieces · one is a gift</source>
        <extracomment>A pack card: its size</extracomment>
        <translation>%1 parça · biri hediye</translation>
    </message>
    <message>
        <source>%1 poked me</source>
        <translation>%1 beni dürttü</translation>
    </message>
    <message>
        <source>%1 said no to the game.</source>
        <translation>%1 oyuna hayır dedi.</translation>
    </message>
    <message>
        <source>%1 said no.</source>
        <translation>%1 hayır dedi.</translation>
    </message>
    <message>
        <source>%1 stopped the game.</source>
        <translation>%1 oyunu durdurdu.</translation>
    </message>
    <message>
        <source>%1 stopped the scene.</source>
        <translation>%1 sahneyi durdurdu.</translation>
    </message>
    <message>
        <source>%1 takes the round.</source>
        <translation>Bu tur %1 kazandı.</translation>
    </message>
    <message>
        <source>%1 tickled me</source>
        <translation>%1 beni gıdıkladı</translation>
    </message>
    <message>
        <source>%1 waiting to leave this computer</source>
        <extracomment>Gifts and letters sealed here that the relay has not taken yet: %1 is how many</extracomment>
        <translation>%1 tanesi bu bilgisayardan çıkmayı bekliyor</translation>
    </message>
    <message>
        <source>%1 weeks without you! I'm so glad you're back.</source>
        <translation>Sensiz %1 hafta! Döndüğüne çok sevindim.</translation>
    </message>
    <message>
        <source>%1 won the spar.</source>
        <translation>Düelloyu %1 kazandı.</translation>
    </message>
    <message>
        <source>%1%</source>
        <extracomment>A percentage in the menu (a need's level, the volume): %1 is the number; put the sign and any space as your language writes them</extracomment>
        <translation>%%1</translation>
    </message>
    <message>
        <source>A fast swipe into it is a kick or a slap. It hurts, and it sulks. Petting makes up.</source>
        <extracomment>Help, Carry</extracomment>
        <translation>Hızlı bir savuruş tekme ya da tokat sayılır. Canı yanar ve küser. Sevmek gönlünü alır.</translation>
    </message>
    <message>
        <source>A gift for you</source>
        <translation>Sana bir hediye</translation>
    </message>
    <message>
        <source>A low bar turns red, and the pet goes to fill it by itself.</source>
        <extracomment>Help, Needs</extracomment>
        <translation>Azalan çubuk kırmızıya döner ve evcil hayvan onu kendi doldurmaya gider.</translation>
    </message>
    <message>
        <source>A note (optional)</source>
        <translation>Bir not (isteğe bağlı)</translation>
    </message>
    <message>
        <source>A pairing code is waiting</source>
        <translation>Bir eşleşme kodu bekliyor</translation>
    </message>
    <message>
        <source>A tie, again.</source>
        <translation>Berabere, yeniden.</translation>
    </message>
    <message>
        <source>A whole day without you! Welcome back.</source>
        <translation>Koca bir gün sensiz! Tekrar hoş geldin.</translation>
    </message>
    <message>
        <source>A wrapped gift</source>
        <translation>Paketlenmiş bir hediye</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Kabul Et</translation>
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
        <source>After 24 hours with the fox, the dragon is yours in the Collection.</source>
        <extracomment>Help, Growing Up</extracomment>
        <translation>Tilkiyle 24 saatten sonra ejderha Koleksiyon'da senin olur.</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Tümü</translation>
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
        <source>Appear away</source>
        <translation>Uzakta görün</translation>
    </message>
    <message>
        <source>Asking %1 to play %2…</source>
        <translation>%1, %2 oynamaya çağrılıyor…</translation>
    </message>
    <message>
        <source>Asking %1…</source>
        <translation>%1 soruluyor…</translation>
    </message>
    <message>
        <source>Asking your friend to play %1…</source>
        <translation>Arkadaşın %1 oynamaya çağrılıyor…</translation>
    </message>
    <message>
        <source>Asking your friend…</source>
        <translation>Arkadaşına soruluyor…</translation>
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
        <source>Ball pass</source>
        <translation>Top paslaşma</translation>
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
        <source>Behaviour &amp; Schedule</source>
        <translation>Davranış ve Program</translation>
    </message>
    <message>
        <source>Bell collar</source>
        <translation>Çıngıraklı tasma</translation>
    </message>
    <message>
        <source>Both</source>
        <extracomment>Where the app shows: in the tray and in the task bar</extracomment>
        <translation>İkisi de</translation>
    </message>
    <message>
        <source>Both picked. Showing…</source>
        <translation>İkiniz de seçtiniz. Gösteriliyor…</translation>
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
        <source>Bring to the Desktop</source>
        <translation>Masaüstüne Getir</translation>
    </message>
    <message>
        <source>Bring your own character to your desktop</source>
        <translation>Kendi karakterini masaüstüne getir</translation>
    </message>
    <message>
        <source>Busy!</source>
        <translation>Dolu!</translation>
    </message>
    <message>
        <source>By my region</source>
        <translation>Bölgeme göre</translation>
    </message>
    <message>
        <source>COMING SOON</source>
        <translation>YAKINDA</translation>
    </message>
    <message>
        <source>Can be taken in %1 hours</source>
        <extracomment>A Collection card: whole hours until it can be taken</extracomment>
        <translation>%1 saat sonra alınabilir</translation>
    </message>
    <message>
        <source>Can be taken within the hour</source>
        <translation>Bir saat içinde alınabilir</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Vazgeç</translation>
    </message>
    <message>
        <source>Carry</source>
        <extracomment>A help topic's title: picking the pet up and throwing it</extracomment>
        <translation>Taşı</translation>
    </message>
    <message>
        <source>Catches: %1</source>
        <translation>Yakalama: %1</translation>
    </message>
    <message>
        <source>Chaotic Goose</source>
        <translation>Kaotik Kaz</translation>
    </message>
    <message>
        <source>Character: click a name, and that pet comes to your desktop.</source>
        <extracomment>Help, Pet: the menu's character row</extracomment>
        <translation>Karakter: bir ada tıkla, o evcil hayvan masaüstüne gelir.</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Güncellemeleri denetle…</translation>
    </message>
    <message>
        <source>Check that you both see the same four pictures, then pair.</source>
        <extracomment>Help, Together</extracomment>
        <translation>İkinizin de aynı dört resmi gördüğünü denetleyin, sonra eşleşin.</translation>
    </message>
    <message>
        <source>Choice Spar and live Ball Pass rallies.</source>
        <translation>Seçim Düellosu ve canlı Top Paslaşma.</translation>
    </message>
    <message>
        <source>Choice spar</source>
        <translation>Seçim düellosu</translation>
    </message>
    <message>
        <source>Christmas</source>
        <extracomment>The wardrobe's Christmas pack: its name on the Packs tab</extracomment>
        <translation>Yılbaşı</translation>
    </message>
    <message>
        <source>Click a card in the menu to send it there now.</source>
        <extracomment>Help, Needs</extracomment>
        <translation>Hemen göndermek için menüde bir karta tıkla.</translation>
    </message>
    <message>
        <source>Click a card to send</source>
        <translation>Göndermek için bir karta tıkla</translation>
    </message>
    <message>
        <source>Click it to wake it up. It may grumble.</source>
        <extracomment>Help, Sleep</extracomment>
        <translation>Uyandırmak için tıkla. Biraz söylenebilir.</translation>
    </message>
    <message>
        <source>Click your pet as the ball reaches it.</source>
        <translation>Top evcil hayvanına ulaşınca ona tıkla.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
    </message>
    <message>
        <source>Collection</source>
        <translation>Koleksiyon</translation>
    </message>
    <message>
        <source>Collection: every character, the ones you have and how to get the others. A locked name opens it too.</source>
        <extracomment>Help, Pet: the menu's Collection… button and its locked characters</extracomment>
        <translation>Koleksiyon: tüm karakterler, sahip oldukların ve diğerlerini nasıl alacağın. Kilitli bir ad da onu açar.</translation>
    </message>
    <message>
        <source>Collection…</source>
        <translation>Koleksiyon…</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Renk</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Bağlanıyor…</translation>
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
        <source>Custom 3D</source>
        <translation>Özel 3D</translation>
    </message>
    <message>
        <source>Day %1 together! Thank you for having me.</source>
        <translation>Birlikte %1. gün! Beni yanında tuttuğun için teşekkürler.</translation>
    </message>
    <message>
        <source>Day %1 with you</source>
        <translation>Seninle %1. gün</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Reddet</translation>
    </message>
    <message>
        <source>Delete Everything</source>
        <translation>Her Şeyi Sil</translation>
    </message>
    <message>
        <source>Delete everything?</source>
        <translation>Her şey silinsin mi?</translation>
    </message>
    <message>
        <source>Do its touches back, in order</source>
        <extracomment>Tooltip on the Copycat card in the menu</extracomment>
        <translation>Dokunuşlarını sırayla tekrarla</translation>
    </message>
    <message>
        <source>Dodge</source>
        <translation>Kaç</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Tamam</translation>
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
        <source>Emotes</source>
        <translation>İfadeler</translation>
    </message>
    <message>
        <source>Encrypted · Verified with 4 pictures</source>
        <translation>Şifreli · 4 resimle doğrulanır</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Bitir</translation>
    </message>
    <message>
        <source>Every item fits every character.</source>
        <translation>Her parça her karaktere uyar.</translation>
    </message>
    <message>
        <source>Everything was deleted.</source>
        <translation>Her şey silindi.</translation>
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
        <source>Fetch, Copycat and Hide and Seek start from the menu while it is awake.</source>
        <extracomment>Help, Games</extracomment>
        <translation>Getir, Taklitçi ve Saklambaç, uyanıkken menüden başlar.</translation>
    </message>
    <message>
        <source>First special character</source>
        <translation>İlk özel karakter</translation>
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
        <source>Gift</source>
        <translation>Hediye</translation>
    </message>
    <message>
        <source>Gift sack</source>
        <extracomment>A wardrobe item: Santa's sack with presents, carried on the back</extracomment>
        <translation>Hediye çuvalı</translation>
    </message>
    <message>
        <source>Gifts and letters</source>
        <translation>Hediyeler ve mektuplar</translation>
    </message>
    <message>
        <source>Give it a name</source>
        <translation>Adını koy</translation>
    </message>
    <message>
        <source>Give your dragon a name</source>
        <translation>Ejderhana bir ad ver</translation>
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
        <source>Greet</source>
        <translation>Selamlaş</translation>
    </message>
    <message>
        <source>Greet, spar, play tag, or picnic side by side.</source>
        <translation>Selamlaşın, güreşin, kovalamaca oynayın ya da yan yana piknik yapın.</translation>
    </message>
    <message>
        <source>Grow</source>
        <translation>Büyüme</translation>
    </message>
    <message>
        <source>Growing Up</source>
        <extracomment>A help topic's title: how the pet grows with care</extracomment>
        <translation>Büyüme</translation>
    </message>
    <message>
        <source>HP</source>
        <extracomment>The pet's health bar in the menu, as in games</extracomment>
        <translation>CP</translation>
    </message>
    <message>
        <source>HP is its health. EXP fills up with care.</source>
        <extracomment>Help, Growing Up: the menu's HP and EXP bars</extracomment>
        <translation>CP sağlığıdır. TP bakımla dolar.</translation>
    </message>
    <message>
        <source>Head</source>
        <translation>Baş</translation>
    </message>
    <message>
        <source>Heart</source>
        <translation>Kalp</translation>
    </message>
    <message>
        <source>Hello! Your pet has moved in.</source>
        <translation>Merhaba! Evcil hayvanın yanına taşındı.</translation>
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
        <source>How it works</source>
        <extracomment>An info button's label: it shows how a part of the app works</extracomment>
        <translation>Nasıl çalışır</translation>
    </message>
    <message>
        <source>I got a bit dusty.</source>
        <translation>Biraz tozlandım.</translation>
    </message>
    <message>
        <source>I got bored.</source>
        <translation>Sıkıldım.</translation>
    </message>
    <message>
        <source>I got hungry.</source>
        <translation>Acıktım.</translation>
    </message>
    <message>
        <source>I got sleepy.</source>
        <translation>Uykum geldi.</translation>
    </message>
    <message>
        <source>I really need the toilet.</source>
        <translation>Tuvaletim çok geldi.</translation>
    </message>
    <message>
        <source>I'm tired.</source>
        <translation>Yoruldum.</translation>
    </message>
    <message>
        <source>Id %1 · on this computer only</source>
        <extracomment>A taken Collection card: its pet id</extracomment>
        <translation>Kimlik %1 · yalnızca bu bilgisayarda</translation>
    </message>
    <message>
        <source>It also gets an id of its own, kept on this computer only.</source>
        <translation>Ayrıca yalnızca bu bilgisayarda tutulan kendi kimliğini alır.</translation>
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
        <source>It is your pet's bedtime (%1), so it soon goes to sleep. A click on it wakes it.</source>
        <translation>Evcil hayvanının uyku saati (%1), bu yüzden birazdan uyuyacak. Üstüne tıklarsan uyanır.</translation>
    </message>
    <message>
        <source>It lives along the bottom of your screen. It looks toward the pointer, wanders about, naps when you are away and answers when you click it. The Pelorix window, which opens next, hides it or pauses it.</source>
        <translation>Ekranının alt kenarında yaşar. İmlece bakar, ortalıkta dolaşır, sen yokken şekerleme yapar ve ona tıklayınca karşılık verir. Birazdan açılacak Pelorix penceresinden onu gizleyebilir ya da duraklatabilirsin.</translation>
    </message>
    <message>
        <source>It lives along the bottom of your screen. It looks toward the pointer, wanders about, naps when you are away and answers when you click it. The tray item's menu hides it or pauses it.</source>
        <translation>Ekranının alt kenarında yaşar. İmlece bakar, ortalıkta dolaşır, sen yokken şekerleme yapar ve ona tıklayınca karşılık verir. Tepsi simgesinin menüsünden onu gizleyebilir ya da duraklatabilirsin.</translation>
    </message>
    <message>
        <source>It naps when your computer is idle, and goes to bed at bedtime.</source>
        <extracomment>Help, Sleep</extracomment>
        <translation>Bilgisayarın boştayken kestirir, yatma saatinde yatar.</translation>
    </message>
    <message>
        <source>It never asks for a permission unless you turn on notifications.</source>
        <translation>Bildirimleri açmadıkça asla izin istemez.</translation>
    </message>
    <message>
        <source>It never reads your keyboard, your screen, your clipboard or your files.</source>
        <translation>Klavyeni, ekranını, panonu ya da dosyalarını asla okumaz.</translation>
    </message>
    <message>
        <source>It never takes a click outside its own body.</source>
        <translation>Kendi bedeninin dışındaki bir tıklamayı asla almaz.</translation>
    </message>
    <message>
        <source>It will go by itself soon, or click its bar in the menu to send it now.</source>
        <translation>Birazdan kendisi gider; hemen göndermek için menüdeki çubuğuna tıkla.</translation>
    </message>
    <message>
        <source>It's been so long! You're back at last.</source>
        <translation>Ne çok zaman oldu! Sonunda döndün.</translation>
    </message>
    <message>
        <source>It's my birthday! %1 years with you today.</source>
        <translation>Bugün doğum günüm! Seninle %1 yıl oldu.</translation>
    </message>
    <message>
        <source>It's my birthday! One year with you today.</source>
        <translation>Bugün doğum günüm! Seninle bir yıl oldu.</translation>
    </message>
    <message>
        <source>Keepsakes…</source>
        <translation>Hatıralar…</translation>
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
        <source>Let go while moving to throw it.</source>
        <extracomment>Help, Carry</extracomment>
        <translation>Fırlatmak için hareket ederken bırak.</translation>
    </message>
    <message>
        <source>Letter</source>
        <translation>Mektup</translation>
    </message>
    <message>
        <source>Live Emotes</source>
        <translation>Canlı İfadeler</translation>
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
        <source>Mint</source>
        <translation>Nane</translation>
    </message>
    <message>
        <source>Move the app to your Applications folder to get updates.</source>
        <translation>Güncellemeleri almak için uygulamayı Uygulamalar klasörüne taşı.</translation>
    </message>
    <message>
        <source>Multiplayer</source>
        <translation>Çok oyunculu</translation>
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
        <source>Name It</source>
        <translation>Ad Ver</translation>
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
        <source>No</source>
        <extracomment>A Collection card's sound effects plate: the character has none</extracomment>
        <translation>Yok</translation>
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
        <source>Normal</source>
        <comment>The walking speed: the usual pace</comment>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Northern Hemisphere</source>
        <translation>Kuzey Yarımküre</translation>
    </message>
    <message>
        <source>Not Now</source>
        <translation>Şimdi değil</translation>
    </message>
    <message>
        <source>Not sent. Nothing is kept for later.</source>
        <translation>Gönderilmedi. Sonrası için bir şey saklanmaz.</translation>
    </message>
    <message>
        <source>Not sent: %1 is not here. Nothing is kept for later.</source>
        <translation>Gönderilmedi: %1 burada değil. Sonrası için bir şey saklanmaz.</translation>
    </message>
    <message>
        <source>Not sent: your friend is not here. Nothing is kept for later.</source>
        <translation>Gönderilmedi: arkadaşın burada değil. Sonrası için bir şey saklanmaz.</translation>
    </message>
    <message>
        <source>Nothing leaves this computer: this copy asks no server for anything.</source>
        <translation>Bu bilgisayardan hiçbir şey çıkmaz: bu kopya hiçbir sunucuya hiçbir şey sormaz.</translation>
    </message>
    <message>
        <source>Nothing worn right now</source>
        <translation>Şu an üzerinde bir şey yok</translation>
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
        <source>Once a day the app asks %1 whether a newer version is out. You can turn the update check off on the About page of Settings, which also links to the privacy policy. Nothing else leaves this computer.</source>
        <translation>Uygulama günde bir kez %1 sunucusuna daha yeni bir sürüm çıkıp çıkmadığını sorar. Güncelleme denetimini Ayarlar'ın Hakkında sayfasından kapatabilirsin; gizlilik politikasının bağlantısı da oradadır. Bu bilgisayardan başka hiçbir şey çıkmaz.</translation>
    </message>
    <message>
        <source>One of you said no, or closed the window.</source>
        <translation>Biriniz hayır dedi ya da pencereyi kapattı.</translation>
    </message>
    <message>
        <source>Open Pelorix</source>
        <translation>Pelorix'i aç</translation>
    </message>
    <message>
        <source>Open the Gift</source>
        <translation>Hediyeyi Aç</translation>
    </message>
    <message>
        <source>Out of sight</source>
        <translation>Görünmüyor</translation>
    </message>
    <message>
        <source>Packs</source>
        <translation>Paketler</translation>
    </message>
    <message>
        <source>Pair</source>
        <translation>Eşleş</translation>
    </message>
    <message>
        <source>Pair with a Friend…</source>
        <translation>Bir Arkadaşla Eşleş…</translation>
    </message>
    <message>
        <source>Pair: one of you gets a code, the other types it in.</source>
        <extracomment>Help, Together</extracomment>
        <translation>Eşleş: biriniz bir kod alır, diğeri onu yazar.</translation>
    </message>
    <message>
        <source>Pairing did not work. Check the connection and try again.</source>
        <translation>Eşleşme olmadı. Bağlantıyı denetleyip yeniden dene.</translation>
    </message>
    <message>
        <source>Pair…</source>
        <translation>Eşleş…</translation>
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
        <source>Pelorix needs something</source>
        <translation>Pelorix'in bir ihtiyacı var</translation>
    </message>
    <message>
        <source>Pet</source>
        <translation>Evcil hayvan</translation>
    </message>
    <message>
        <source>Pet it: move the cursor gently over its head. No click.</source>
        <extracomment>Help, Touch</extracomment>
        <translation>Sev: imleci başının üzerinde yavaşça gezdir. Tıklama yok.</translation>
    </message>
    <message>
        <source>Petting %1/%2</source>
        <extracomment>The care bar's tooltip: care from petting and treats today, of its daily ceiling</extracomment>
        <translation>Sevme %1/%2</translation>
    </message>
    <message>
        <source>Petting, games and needs give care, up to a full day each day.</source>
        <extracomment>Help, Growing Up: the menu's Today bar</extracomment>
        <translation>Sevmek, oyunlar ve ihtiyaçlar bakım sayılır; her gün en çok bir günlük.</translation>
    </message>
    <message>
        <source>Pick up the ball and throw it</source>
        <extracomment>Tooltip on the Fetch card in the menu</extracomment>
        <translation>Topu al ve fırlat</translation>
    </message>
    <message>
        <source>Picnic</source>
        <translation>Piknik</translation>
    </message>
    <message>
        <source>Play Together</source>
        <translation>Birlikte Oyna</translation>
    </message>
    <message>
        <source>Poke: click it once.</source>
        <extracomment>Help, Touch</extracomment>
        <translation>Dürt: bir kez tıkla.</translation>
    </message>
    <message>
        <source>Pounce</source>
        <translation>Atıl</translation>
    </message>
    <message>
        <source>Press and drag to pick it up. Let go to put it down.</source>
        <extracomment>Help, Carry</extracomment>
        <translation>Kaldırmak için basılı tutup sürükle. Bırakınca yere koyarsın.</translation>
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
        <source>Request Your Own 3D Interactive Model</source>
        <translation>Kendi Etkileşimli 3D Modelini İste</translation>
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
        <source>Rose</source>
        <comment>A gift: a single rose, the flower</comment>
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
        <source>Scenes</source>
        <translation>Sahneler</translation>
    </message>
    <message>
        <source>Seasons</source>
        <translation>Mevsimler</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Gönder</translation>
    </message>
    <message>
        <source>Send Feedback…</source>
        <translation>Geri bildirim gönder…</translation>
    </message>
    <message>
        <source>Send a Gift…</source>
        <translation>Hediye Gönder…</translation>
    </message>
    <message>
        <source>Send hearts and waves whenever your friend is here.</source>
        <translation>Arkadaşın buradayken kalp ve el sallama gönder.</translation>
    </message>
    <message>
        <source>Send it there now</source>
        <extracomment>Tooltip on a need's bar in the menu: a click sends the pet to that scene</extracomment>
        <translation>Şimdi oraya gönder</translation>
    </message>
    <message>
        <source>Send yarn, a rose, or a note your pet delivers.</source>
        <translation>Yün, bir gül ya da evcil hayvanının götüreceği bir not gönder.</translation>
    </message>
    <message>
        <source>Set Hours…</source>
        <translation>Saatleri Ayarla…</translation>
    </message>
    <message>
        <source>Set complete!</source>
        <translation>Set tamam!</translation>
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
        <translation>Tam ekran uygulamaların üstünde görünür</translation>
    </message>
    <message>
        <source>Six bars: food, sleep, toilet, bath, fun and rest. They go down over time.</source>
        <extracomment>Help, Needs</extracomment>
        <translation>Altı çubuk: yemek, uyku, tuvalet, banyo, eğlence ve dinlenme. Zamanla azalırlar.</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Boyut</translation>
    </message>
    <message>
        <source>Size: how big it stands on your desktop.</source>
        <extracomment>Help, Pet: the menu's size row</extracomment>
        <translation>Boyut: masaüstünde ne kadar büyük durduğu.</translation>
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
        <source>Some of it could not be deleted.</source>
        <translation>Bazıları silinemedi.</translation>
    </message>
    <message>
        <source>Sound effects</source>
        <translation>Ses efektleri</translation>
    </message>
    <message>
        <source>Sound: its voice and sounds. Click the speaker to mute them.</source>
        <extracomment>Help, Pet: the menu's sound row</extracomment>
        <translation>Ses: sesi ve çıkardığı sesler. Susturmak için hoparlöre tıkla.</translation>
    </message>
    <message>
        <source>Southern Hemisphere</source>
        <translation>Güney Yarımküre</translation>
    </message>
    <message>
        <source>Spar</source>
        <translation>Güreş</translation>
    </message>
    <message>
        <source>Spend %1 hours with the fox: %2 / %1 h</source>
        <extracomment>A Collection card: hours with the fox, done of the goal</extracomment>
        <translation>Tilkiyle %1 saat geçir: %2 / %1 sa</translation>
    </message>
    <message>
        <source>Stage</source>
        <translation>Evre</translation>
    </message>
    <message>
        <source>Start the Pet</source>
        <translation>Evcil hayvanı başlat</translation>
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
        <source>Swat</source>
        <translation>Pati At</translation>
    </message>
    <message>
        <source>Tag</source>
        <translation>Kovalamaca</translation>
    </message>
    <message>
        <source>Take All Off</source>
        <translation>Hepsini Çıkar</translation>
    </message>
    <message>
        <source>Take Off</source>
        <translation>Çıkar</translation>
    </message>
    <message>
        <source>Take and Name</source>
        <extracomment>A Collection card: take the character</extracomment>
        <translation>Al ve Ad Ver</translation>
    </message>
    <message>
        <source>Task Bar</source>
        <extracomment>Where the app shows: its window in the task bar</extracomment>
        <translation>Görev Çubuğu</translation>
    </message>
    <message>
        <source>Tell me when a need is low</source>
        <translation>Bir ihtiyaç azalınca haber ver</translation>
    </message>
    <message>
        <source>That code did not work. Check it with your friend, or ask for a new one.</source>
        <translation>Bu kod çalışmadı. Arkadaşınla denetle ya da yenisini iste.</translation>
    </message>
    <message>
        <source>The Fat Cat</source>
        <translation>Şişko Kedi</translation>
    </message>
    <message>
        <source>The ball dropped. Catches: %1.</source>
        <translation>Top düştü. Yakalama: %1.</translation>
    </message>
    <message>
        <source>The character you picked is no longer offered, so the fox is back.</source>
        <translation>Seçtiğin karakter artık sunulmuyor, bu yüzden tilki geri döndü.</translation>
    </message>
    <message>
        <source>The characters you have and can take</source>
        <translation>Sahip olduğun ve alabileceğin karakterler</translation>
    </message>
    <message>
        <source>The code expired. Get a new one to try again.</source>
        <translation>Kodun süresi doldu. Yeniden denemek için yeni bir kod al.</translation>
    </message>
    <message>
        <source>The connection to the relay was lost, so playing together ended.</source>
        <translation>Aktarıcıyla bağlantı koptu, bu yüzden birlikte oyun bitti.</translation>
    </message>
    <message>
        <source>The connection was cut after the pictures were shown. If this happens again, someone may be interfering: pair only when you can compare the pictures with your friend directly.</source>
        <translation>Resimler gösterildikten sonra bağlantı kesildi. Yine olursa biri araya giriyor olabilir: yalnızca resimleri arkadaşınla doğrudan karşılaştırabildiğinde eşleş.</translation>
    </message>
    <message>
        <source>The connection was cut before you both said yes.</source>
        <translation>İkiniz de evet demeden bağlantı kesildi.</translation>
    </message>
    <message>
        <source>The dragon grows up as its EXP fills.</source>
        <extracomment>Help, Growing Up</extracomment>
        <translation>Ejderha TP'si doldukça büyür.</translation>
    </message>
    <message>
        <source>The game ended: a move did not match what was promised.</source>
        <translation>Oyun bitti: bir hamle söz verilenle uyuşmadı.</translation>
    </message>
    <message>
        <source>The game ended: the connection or Together ended.</source>
        <translation>Oyun bitti: bağlantı ya da Birlikte modu sona erdi.</translation>
    </message>
    <message>
        <source>The relay is busy. Try again in a few minutes.</source>
        <translation>Aktarıcı meşgul. Birkaç dakika sonra yeniden dene.</translation>
    </message>
    <message>
        <source>The scene could not start</source>
        <translation>Sahne başlatılamadı</translation>
    </message>
    <message>
        <source>The scene did not play on both sides, so it did not start.</source>
        <translation>Sahne iki tarafta da oynamadı, bu yüzden başlamadı.</translation>
    </message>
    <message>
        <source>The scene is off until you start it.</source>
        <translation>Sen başlatana kadar sahne kapalı.</translation>
    </message>
    <message>
        <source>The spar ended in a tie.</source>
        <translation>Düello berabere bitti.</translation>
    </message>
    <message>
        <source>Then your pets visit, play and send gifts.</source>
        <extracomment>Help, Together</extracomment>
        <translation>Sonra evcil hayvanlarınız birbirini ziyaret eder, oynar ve hediye gönderir.</translation>
    </message>
    <message>
        <source>This build has no update feed, so it cannot check for updates.</source>
        <translation>Bu sürümün güncelleme kaynağı yok, bu yüzden güncellemeleri denetleyemez.</translation>
    </message>
    <message>
        <source>This deletes your profile, your pet's name, mood, needs, growth, the days it remembers, the saved weather, the usage counts not sent yet, the gifts and letters from your friend, its keys and its pairings from this computer. A paired friend is told once this computer reaches the server, and the server forgets the install number if one was on. It cannot be undone.</source>
        <translation>Bu, bu bilgisayardan profilini, evcil hayvanının adını, ruh hâlini, ihtiyaçlarını, büyümesini, hatırladığı günleri, kayıtlı hava durumunu, henüz gönderilmemiş kullanım sayılarını, arkadaşından gelen hediye ve mektupları, anahtarlarını ve eşleşmelerini siler. Eşleştiğin arkadaşına, bu bilgisayar sunucuya ulaşınca haber verilir; kurulum numarası açıksa sunucu onu unutur. Geri alınamaz.</translation>
    </message>
    <message>
        <source>This version is too old to pair. Update the app first.</source>
        <translation>Bu sürüm eşleşmek için çok eski. Önce uygulamayı güncelle.</translation>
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
        <source>Total levels</source>
        <translation>Toplam seviye</translation>
    </message>
    <message>
        <source>Touch</source>
        <extracomment>A help topic's title: touching the pet with the pointer</extracomment>
        <translation>Dokun</translation>
    </message>
    <message>
        <source>Trash CEO</source>
        <translation>Çöp Patronu</translation>
    </message>
    <message>
        <source>Tray</source>
        <extracomment>Where the app shows: the tray of the desktop's panel</extracomment>
        <translation>Tepsi</translation>
    </message>
    <message>
        <source>Treat: hold the cursor still at its mouth.</source>
        <extracomment>Help, Touch</extracomment>
        <translation>Ödül: imleci ağzının yanında sabit tut.</translation>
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
        <source>Turn Multiplayer On</source>
        <translation>Çok Oyunculuyu Aç</translation>
    </message>
    <message>
        <source>Turn Sounds On</source>
        <translation>Sesleri Aç</translation>
    </message>
    <message>
        <source>Two pairings were cut off today after the pictures were shown. Someone may be interfering: pair only when you can compare the pictures with your friend directly.</source>
        <translation>Bugün iki eşleşme resimler gösterildikten sonra kesildi. Biri araya giriyor olabilir: yalnızca resimleri arkadaşınla doğrudan karşılaştırabildiğinde eşleş.</translation>
    </message>
    <message>
        <source>Two-Player Games</source>
        <translation>İki Kişilik Oyunlar</translation>
    </message>
    <message>
        <source>Up to three times a day</source>
        <translation>Günde en fazla üç kez</translation>
    </message>
    <message>
        <source>Up to three times a day the relay is asked for the weather where you are, and once a day it gets a usage report: settings and counts, no name or address. Once a day the app also asks %1 whether a newer version is out. You can turn the report and the update check off on the About page of Settings, which also links to the privacy policy. Nothing else leaves this computer unless you pair with a friend.</source>
        <translation>Günde en fazla üç kez aktarıcıya bulunduğun yerin hava durumu sorulur, günde bir kez de ona bir kullanım raporu gider: ayarlar ve sayılar, ad ya da adres yok. Uygulama ayrıca günde bir kez %1 sunucusuna daha yeni bir sürüm çıkıp çıkmadığını sorar. Raporu ve güncelleme denetimini Ayarlar'ın Hakkında sayfasından kapatabilirsin; gizlilik politikasının bağlantısı da oradadır. Bir arkadaşla eşleşmedikçe bu bilgisayardan başka hiçbir şey çıkmaz.</translation>
    </message>
    <message>
        <source>Up to three times a day the relay is asked for the weather where you are, and once a day it gets a usage report: settings and counts, no name or address. You can turn the report off on the About page of Settings, which also links to the privacy policy. Nothing else leaves this computer unless you pair with a friend.</source>
        <translation>Günde en fazla üç kez aktarıcıya bulunduğun yerin hava durumu sorulur, günde bir kez de ona bir kullanım raporu gider: ayarlar ve sayılar, ad ya da adres yok. Raporu Ayarlar'ın Hakkında sayfasından kapatabilirsin; gizlilik politikasının bağlantısı da oradadır. Bir arkadaşla eşleşmedikçe bu bilgisayardan başka hiçbir şey çıkmaz.</translation>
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
        <source>Visits &amp; Scenes</source>
        <translation>Ziyaretler ve Sahneler</translation>
    </message>
    <message>
        <source>Visits are paused in Settings.</source>
        <translation>Ziyaretler Ayarlar'da duraklatıldı.</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Ses düzeyi</translation>
    </message>
    <message>
        <source>Waiting for %1 to pick…</source>
        <translation>%1 seçsin diye bekleniyor…</translation>
    </message>
    <message>
        <source>Waiting for your friend to pick…</source>
        <translation>Arkadaşının seçmesi bekleniyor…</translation>
    </message>
    <message>
        <source>Waiting for your friend to say yes…</source>
        <translation>Arkadaşının onayı bekleniyor…</translation>
    </message>
    <message>
        <source>Waiting for your friend…</source>
        <translation>Arkadaşın bekleniyor…</translation>
    </message>
    <message>
        <source>Wake to play</source>
        <translation>Oynamak için uyandır</translation>
    </message>
    <message>
        <source>Waking up…</source>
        <translation>Uyanıyor…</translation>
    </message>
    <message>
        <source>Walking Speed</source>
        <translation>Yürüme hızı</translation>
    </message>
    <message>
        <source>Walks about by itself</source>
        <translation>Kendi kendine dolaşır</translation>
    </message>
    <message>
        <source>Wardrobe: the outfits and items it can wear, chosen in Settings.</source>
        <extracomment>Help, Pet: the menu's Wardrobe… button</extracomment>
        <translation>Gardırop: giyebileceği kıyafetler ve eşyalar, Ayarlar'dan seçilir.</translation>
    </message>
    <message>
        <source>Wardrobe…</source>
        <translation>Gardırop…</translation>
    </message>
    <message>
        <source>Wave</source>
        <translation>El Salla</translation>
    </message>
    <message>
        <source>Wave the cursor near its head, and it chases it.</source>
        <extracomment>Help, Games</extracomment>
        <translation>İmleci başının yakınında salla, peşinden koşar.</translation>
    </message>
    <message>
        <source>Wear</source>
        <translation>Giy</translation>
    </message>
    <message>
        <source>Wear %1 at once for a surprise</source>
        <extracomment>A pack card's goal</extracomment>
        <translation>Sürpriz için %1 parçayı birlikte giy</translation>
    </message>
    <message>
        <source>Wearing</source>
        <translation>Giyili</translation>
    </message>
    <message>
        <source>Weather</source>
        <translation>Hava</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>Hoş geldin</translation>
    </message>
    <message>
        <source>What it never does</source>
        <translation>Asla yapmadıkları</translation>
    </message>
    <message>
        <source>What to send</source>
        <translation>Ne gönderilecek</translation>
    </message>
    <message>
        <source>What you can do together</source>
        <translation>Birlikte yapabilecekleriniz</translation>
    </message>
    <message>
        <source>Wiggle on its neck to scratch, rub its belly to tickle.</source>
        <extracomment>Help, Touch</extracomment>
        <translation>Kaşımak için boynunda salla, gıdıklamak için karnını ov.</translation>
    </message>
    <message>
        <source>With a friend %1/%2</source>
        <extracomment>The care bar's tooltip: care from time with a paired friend today, of its daily ceiling</extracomment>
        <translation>Arkadaşla %1/%2</translation>
    </message>
    <message>
        <source>With you</source>
        <translation>Seninle</translation>
    </message>
    <message>
        <source>Yarn</source>
        <translation>Yün yumağı</translation>
    </message>
    <message>
        <source>Yes</source>
        <extracomment>A Collection card's sound effects plate: the character has them</extracomment>
        <translation>Var</translation>
    </message>
    <message>
        <source>You %1, %2 %3</source>
        <translation>Sen %1, %2 %3</translation>
    </message>
    <message>
        <source>You %1, your friend %2</source>
        <translation>Sen %1, arkadaşın %2</translation>
    </message>
    <message>
        <source>You can play together when your friend is here.</source>
        <translation>Arkadaşın buradayken birlikte oynayabilirsiniz.</translation>
    </message>
    <message>
        <source>You can play together when your friend's pet wakes up.</source>
        <translation>Arkadaşının evcil hayvanı uyanınca birlikte oynayabilirsiniz.</translation>
    </message>
    <message>
        <source>You stopped the game.</source>
        <translation>Oyunu durdurdun.</translation>
    </message>
    <message>
        <source>You take the round.</source>
        <translation>Bu tur senin.</translation>
    </message>
    <message>
        <source>You were away a whole week!</source>
        <translation>Koca bir hafta yoktun!</translation>
    </message>
    <message>
        <source>You were away all night. Welcome back!</source>
        <translation>Bütün gece yoktun. Tekrar hoş geldin!</translation>
    </message>
    <message>
        <source>You were gone a while. Welcome back!</source>
        <translation>Bir süre yoktun. Tekrar hoş geldin!</translation>
    </message>
    <message>
        <source>You won the spar.</source>
        <translation>Düelloyu sen kazandın.</translation>
    </message>
    <message>
        <source>You: %1. %2: %3.</source>
        <translation>Sen: %1. %2: %3.</translation>
    </message>
    <message>
        <source>Young dragon</source>
        <translation>Genç ejderha</translation>
    </message>
    <message>
        <source>Your dragon is yours to keep. It now has an id of its own, kept on this computer only.</source>
        <translation>Ejderhan artık hep senin. Artık yalnızca bu bilgisayarda tutulan kendi kimliği var.</translation>
    </message>
    <message>
        <source>Your dragon's name</source>
        <translation>Ejderhanın adı</translation>
    </message>
    <message>
        <source>Your friend</source>
        <translation>Arkadaşın</translation>
    </message>
    <message>
        <source>Your friend asks to play together</source>
        <translation>Arkadaşın birlikte oynamak istiyor</translation>
    </message>
    <message>
        <source>Your pet is asleep. Wake it to play together.</source>
        <translation>Evcil hayvanın uyuyor. Birlikte oynamak için onu uyandır.</translation>
    </message>
    <message>
        <source>Your pet was not started, in case it was what stopped them. This desktop shows no tray item, so you can start it here.</source>
        <translation>Durmalarının nedeni o olabilir diye evcil hayvanın başlatılmadı. Bu masaüstünde tepsi simgesi yok, bu yüzden onu buradan başlatabilirsin.</translation>
    </message>
    <message>
        <source>Your pet's day</source>
        <translation>Evcil hayvanının günü</translation>
    </message>
    <message>
        <source>Your pet's name</source>
        <translation>Evcil hayvanının adı</translation>
    </message>
    <message>
        <source>Yours</source>
        <translation>Senin</translation>
    </message>
    <message>
        <source>with you for %1 h</source>
        <extracomment>The fox card: whole hours spent with the fox</extracomment>
        <translation>%1 saattir seninle</translation>
    </message>
</context>
<context>
    <name>GamesPlay</name>
    <message>
        <source>Accept</source>
        <translation>Kabul Et</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Vazgeç</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Reddet</translation>
    </message>
    <message>
        <source>Games</source>
        <translation>Oyunlar</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Bırak</translation>
    </message>
</context>
<context>
    <name>PairingWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Vazgeç</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Kod</translation>
    </message>
    <message>
        <source>Do you both see these four pictures?</source>
        <translation>İkiniz de bu dört resmi görüyor musunuz?</translation>
    </message>
    <message>
        <source>Don't Pair</source>
        <translation>Eşleşme</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Enter a code</source>
        <translation>Kod gir</translation>
    </message>
    <message>
        <source>Get a Code</source>
        <translation>Kod Al</translation>
    </message>
    <message>
        <source>Get a code and give it to your friend.</source>
        <translation>Bir kod al ve arkadaşına ver.</translation>
    </message>
    <message>
        <source>Give this code to your friend. It works once, for 10 minutes.</source>
        <translation>Bu kodu arkadaşına ver. Bir kez, 10 dakika boyunca geçerli.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Katıl</translation>
    </message>
    <message>
        <source>Not paired</source>
        <translation>Eşleşmedi</translation>
    </message>
    <message>
        <source>Pair</source>
        <translation>Eşleş</translation>
    </message>
    <message>
        <source>Pair only if your friend sees the same four pictures, in the same order.</source>
        <translation>Yalnızca arkadaşın aynı dört resmi aynı sırayla görüyorsa eşleş.</translation>
    </message>
    <message>
        <source>Pair with someone</source>
        <translation>Biriyle eşleş</translation>
    </message>
    <message>
        <source>Paired</source>
        <translation>Eşleşildi</translation>
    </message>
    <message>
        <source>Pairing also turns Multiplayer on. If you don't pair, it goes back to how it was.</source>
        <translation>Eşleşmek çok oyunculuyu da açar. Eşleşmezsen eski hâline döner.</translation>
    </message>
    <message>
        <source>Pairing is not available yet</source>
        <translation>Eşleşme henüz kullanılamıyor</translation>
    </message>
    <message>
        <source>Pairing needs the relay, which is not running yet. Nothing leaves this computer.</source>
        <translation>Eşleşme için aktarıcı gerekir ve o henüz çalışmıyor. Bu bilgisayardan hiçbir şey çıkmaz.</translation>
    </message>
    <message>
        <source>To pair with someone else, unpair first in Settings.</source>
        <translation>Başka biriyle eşleşmek için önce Ayarlar'dan eşleşmeyi kaldır.</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Yeniden Dene</translation>
    </message>
    <message>
        <source>Type the code your friend gave you.</source>
        <translation>Arkadaşının verdiği kodu yaz.</translation>
    </message>
    <message>
        <source>You are already paired</source>
        <translation>Zaten eşleştin</translation>
    </message>
    <message>
        <source>You will see when your friend is here: beside your pet and in the menu.</source>
        <translation>Arkadaşın buradayken bunu evcil hayvanının yanında ve menüde görürsün.</translation>
    </message>
    <message>
        <source>Your code</source>
        <translation>Kodun</translation>
    </message>
</context>
<context>
    <name>Splash</name>
    <message>
        <source>Waking up…</source>
        <translation>Uyanıyor…</translation>
    </message>
</context>
<context>
    <name>TogetherPlay</name>
    <message>
        <source>Accept</source>
        <translation>Kabul Et</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Vazgeç</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Reddet</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Bitir</translation>
    </message>
    <message>
        <source>Heart</source>
        <translation>Kalp</translation>
    </message>
    <message>
        <source>Play Together</source>
        <translation>Birlikte Oyna</translation>
    </message>
    <message>
        <source>Wave</source>
        <translation>El Salla</translation>
    </message>
</context>
<context>
    <name>QShortcut</name>
    <message>
        <source>Ctrl</source>
        <translation>Ctrl</translation>
    </message>
</context>
</TS>
