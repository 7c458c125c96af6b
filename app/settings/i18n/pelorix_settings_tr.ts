<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr">
<context>
    <name>Settings</name>
    <message>
        <source>Settings</source>
        <translation>Ayarlar</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Ad</translation>
    </message>
    <message>
        <source>Your pet's name</source>
        <translation>Evcil hayvanının adı</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Boyut</translation>
    </message>
    <message>
        <source>Walking Speed</source>
        <translation>Yürüme hızı</translation>
    </message>
    <message>
        <source>Behaviour</source>
        <translation>Davranış</translation>
    </message>
    <message>
        <source>Plays sounds</source>
        <translation>Ses çıkarır</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Ses düzeyi</translation>
    </message>
    <message>
        <source>Walks about by itself</source>
        <translation>Kendi kendine dolaşır</translation>
    </message>
    <message>
        <source>Reduce Motion is on, so it stays in place.</source>
        <translation>Hareketi Azalt açık, bu yüzden yerinde kalır.</translation>
    </message>
    <message>
        <source>Sleeps when the computer is idle</source>
        <translation>Bilgisayar boştayken uyur</translation>
    </message>
    <message>
        <source>Shows over full-screen apps</source>
        <translation>Tam ekran uygulamaların üstünde görünür</translation>
    </message>
    <message>
        <source>Opens at login</source>
        <translation>Oturum açılınca başlar</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Bildirimler</translation>
    </message>
    <message>
        <source>Tell me when a need is low</source>
        <translation>Bir ihtiyaç azalınca haber ver</translation>
    </message>
    <message>
        <source>A notification when your pet is hungry, sleepy, bored, tired, needs the toilet or a bath. It shows through your desktop's notifications.</source>
        <translation>Evcil hayvanın acıktığında, uykusu geldiğinde, sıkıldığında, yorulduğunda, tuvalete ya da banyoya ihtiyaç duyduğunda bir bildirim. Masaüstünün bildirimlerinde görünür.</translation>
    </message>
    <message>
        <source>Your desktop is not showing notifications: no notification service answered.</source>
        <translation>Masaüstün bildirim göstermiyor: hiçbir bildirim hizmeti yanıt vermedi.</translation>
    </message>
    <message>
        <source>Weather</source>
        <translation>Hava</translation>
    </message>
    <message>
        <source>Data sources</source>
        <translation>Veri kaynakları</translation>
    </message>
    <message>
        <source>Up to three times a day the relay finds your area from your internet address and asks a weather service; your computer sends no location. Your pet says how the day will go, and the scene follows the weather.</source>
        <translation>Günde en çok üç kez aktarıcı, internet adresinden bölgeni bulur ve bir hava durumu hizmetine sorar; bilgisayarın konum göndermez. Evcil hayvanın günün nasıl geçeceğini söyler, sahne de havaya uyar.</translation>
    </message>
    <message>
        <source>Bedtime</source>
        <translation>Yatma saati</translation>
    </message>
    <message>
        <source>Goes to bed at bedtime</source>
        <translation>Uyku saatinde yatar</translation>
    </message>
    <message>
        <source>In the hours you pick, your pet goes to bed by itself when nothing is happening and sleeps until you wake it. Woken, it grumbles for a moment.</source>
        <translation>Seçtiğin saatlerde, bir şey olmuyorsa evcil hayvanın kendi kendine yatar ve sen uyandırana kadar uyur. Uyandırılınca bir an söylenir.</translation>
    </message>
    <message>
        <source>Quiet Hours</source>
        <translation>Sessiz saatler</translation>
    </message>
    <message>
        <source>Quiet hours</source>
        <translation>Sessiz saatler</translation>
    </message>
    <message>
        <source>In the hours you pick, your pet's sounds play softer.</source>
        <translation>Seçtiğin saatlerde evcil hayvanının sesleri daha kısık çalar.</translation>
    </message>
    <message>
        <source>Seasons</source>
        <translation>Mevsimler</translation>
    </message>
    <message>
        <source>Your pet feels the cold in winter and the heat in summer. By your region, it guesses your half of the world from your system's region setting.</source>
        <translation>Evcil hayvanın kışın soğuğu, yazın sıcağı hisseder. Bölgeye göre seçeneğinde, sisteminin bölge ayarından dünyanın hangi yarısında olduğunu tahmin eder.</translation>
    </message>
    <message>
        <source>The character you picked is no longer offered, so the fox is back.</source>
        <translation>Seçtiğin karakter artık sunulmuyor, bu yüzden tilki geri döndü.</translation>
    </message>
    <message>
        <source>Character</source>
        <translation>Karakter</translation>
    </message>
    <message>
        <source>Stage</source>
        <translation>Evre</translation>
    </message>
    <message>
        <source>The dragon grows with care: a few days of it make a young dragon, about three weeks more an adult, about a month more an elder on four legs. A stage it has reached can be picked again.</source>
        <translation>Ejderha bakımla büyür: birkaç günlük bakım onu genç bir ejderha, yaklaşık üç hafta daha yetişkin, yaklaşık bir ay daha dört ayaklı yaşlı bir ejderha yapar. Ulaştığı bir evre yeniden seçilebilir.</translation>
    </message>
    <message>
        <source>Characters come in packs. A licensed pack is offered until its licence ends.</source>
        <translation>Karakterler paketler hâlinde gelir. Lisanslı bir paket, lisansı bitene kadar sunulur.</translation>
    </message>
    <message>
        <source>Wardrobe</source>
        <translation>Gardırop</translation>
    </message>
    <message>
        <source>Every item fits every character.</source>
        <translation>Her parça her karaktere uyar.</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Sen</translation>
    </message>
    <message>
        <source>Nickname</source>
        <translation>Takma ad</translation>
    </message>
    <message>
        <source>Your nickname</source>
        <translation>Takma adın</translation>
    </message>
    <message>
        <source>When you are paired, your friend sees it, with your pet's name, character and colour, the app's version, and whether your pet is awake. Nothing else about you is sent.</source>
        <translation>Eşleştiğinizde arkadaşın bunu, evcil hayvanının adı, karakteri ve rengi, uygulamanın sürümü ve evcil hayvanının uyanık olup olmadığıyla birlikte görür. Seninle ilgili başka bir şey gönderilmez.</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Renk</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Hesap</translation>
    </message>
    <message>
        <source>Signing in comes in a later version.</source>
        <translation>Oturum açma sonraki bir sürümde gelecek.</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>Oturum aç</translation>
    </message>
    <message>
        <source>Your data</source>
        <translation>Verilerin</translation>
    </message>
    <message>
        <source>Your profile and settings are kept in the app's own folder on this computer.</source>
        <translation>Profilin ve ayarların bu bilgisayarda uygulamanın kendi klasöründe tutulur.</translation>
    </message>
    <message>
        <source>It also keeps the day your pet moved in, the time you last saw it, and one line for each day: how often you petted it or gave it a treat, which scenes it played when it needed something, whether you woke it at bedtime, and whether the day was celebrated. That is all: dates, that one time and counts. Nothing of what you do on your computer is kept. Your bedtime, quiet hours and choice of seasons are kept with your settings.</source>
        <translation>Ayrıca evcil hayvanının taşındığı günü, onu son gördüğün zamanı ve her gün için bir satır tutar: onu ne sıklıkla sevdiğini ya da ödül verdiğini, bir şeye ihtiyacı olduğunda hangi sahneleri oynadığını, onu yatma saatinde uyandırıp uyandırmadığını ve günün kutlanıp kutlanmadığını. Hepsi bu: tarihler, o tek zaman ve sayılar. Bilgisayarda yaptıklarından hiçbir şey tutulmaz. Yatma saatin, sessiz saatlerin ve mevsim seçimin ayarlarınla birlikte tutulur.</translation>
    </message>
    <message>
        <source>Delete Everything…</source>
        <translation>Her şeyi sil…</translation>
    </message>
    <message>
        <source>Together</source>
        <translation>Birlikte</translation>
    </message>
    <message>
        <source>Multiplayer</source>
        <translation>Çok oyunculu</translation>
    </message>
    <message>
        <source>Partner</source>
        <translation>Partner</translation>
    </message>
    <message>
        <source>Pair…</source>
        <translation>Eşleş…</translation>
    </message>
    <message>
        <source>Unpair</source>
        <translation>Eşleşmeyi kaldır</translation>
    </message>
    <message>
        <source>Unpair?</source>
        <translation>Eşleşme kaldırılsın mı?</translation>
    </message>
    <message>
        <source>Unpairing works without a connection. Your friend is told as soon as the relay can be reached.</source>
        <translation>Eşleşmeyi kaldırmak bağlantı olmadan da olur. Aktarıcıya ulaşılır ulaşılmaz arkadaşına bildirilir.</translation>
    </message>
    <message>
        <source>The pets stop visiting each other. To play together again, pair again.</source>
        <translation>Evcil hayvanlar birbirini ziyaret etmeyi bırakır. Yeniden birlikte oynamak için tekrar eşleşin.</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>Denetimler</translation>
    </message>
    <message>
        <source>Appear away</source>
        <translation>Uzakta görün</translation>
    </message>
    <message>
        <source>Your friend sees you as offline.</source>
        <translation>Arkadaşın seni çevrim dışı görür.</translation>
    </message>
    <message>
        <source>Pause visits</source>
        <translation>Ziyaretleri duraklat</translation>
    </message>
    <message>
        <source>No playing together, no scenes and no touches either way. Whatever is playing ends.</source>
        <translation>İki yönde de birlikte oyun, sahne ve dokunma olmaz. Oynamakta olan ne varsa biter.</translation>
    </message>
    <message>
        <source>Mute your friend's effects</source>
        <translation>Arkadaşının efektlerini sustur</translation>
    </message>
    <message>
        <source>Your friend's touches, emotes and scenes do not play here.</source>
        <translation>Arkadaşının dokunuşları, ifadeleri ve sahneleri burada oynatılmaz.</translation>
    </message>
    <message>
        <source>Play together without asking</source>
        <translation>Sormadan birlikte oyna</translation>
    </message>
    <message>
        <source>When your friend asks to play together, start at once. Pausing visits still wins.</source>
        <translation>Arkadaşın birlikte oynamayı isteyince hemen başla. Ziyaretleri duraklatmak yine önceliklidir.</translation>
    </message>
    <message>
        <source>Characters</source>
        <translation>Karakterler</translation>
    </message>
    <message>
        <source>Every character in this build is the app's own.</source>
        <translation>Bu sürümdeki her karakter uygulamanın kendisine ait.</translation>
    </message>
    <message>
        <source>Usage reports</source>
        <translation>Kullanım raporları</translation>
    </message>
    <message>
        <source>Send a daily usage report</source>
        <translation>Günlük kullanım raporu gönder</translation>
    </message>
    <message>
        <source>Once a day: which settings are on and how often the pet was played with. No name, no address, no time of day.</source>
        <translation>Günde bir kez: hangi ayarların açık olduğu ve evcil hayvanla ne sıklıkla oynandığı. Ad yok, adres yok, saat yok.</translation>
    </message>
    <message>
        <source>Add a random install number</source>
        <translation>Rastgele bir kurulum numarası ekle</translation>
    </message>
    <message>
        <source>Lets us see whether the pet is still used after a week. The number is made on this computer, tied to nothing else, and forgotten when you turn this off.</source>
        <translation>Evcil hayvanın bir hafta sonra hâlâ kullanılıp kullanılmadığını görmemizi sağlar. Numara bu bilgisayarda üretilir, başka hiçbir şeye bağlı değildir ve bunu kapattığında unutulur.</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Güncellemeler</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Güncellemeleri otomatik denetle</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Gizlilik Politikası</translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation>Kullanım Koşulları</translation>
    </message>
    <message>
        <source>This build carries no release notes.</source>
        <translation>Bu sürümde sürüm notu yok.</translation>
    </message>
    <message>
        <source>Open Wardrobe…</source>
        <translation>Gardırobu aç…</translation>
    </message>
    <message>
        <source>The version you have.</source>
        <translation>Sendeki sürüm.</translation>
    </message>
</context>
<context>
    <name>Feedback</name>
    <message>
        <source>Send Feedback</source>
        <translation>Geri bildirim gönder</translation>
    </message>
    <message>
        <source>It goes to %1, and a person reads every one.</source>
        <translation>%1 adresine gider ve her birini bir insan okur.</translation>
    </message>
    <message>
        <source>What is it about?</source>
        <translation>Konu nedir?</translation>
    </message>
    <message>
        <source>Your note</source>
        <translation>Notun</translation>
    </message>
    <message>
        <source>Write from the email address you bought with, so the purchase can be found.</source>
        <translation>Satın alımın bulunabilmesi için satın alırken kullandığın e-posta adresinden yaz.</translation>
    </message>
    <message>
        <source>Add the app's details</source>
        <translation>Uygulamanın bilgilerini ekle</translation>
    </message>
    <message>
        <source>Never your name, your key or your email address.</source>
        <translation>Asla adın, anahtarın ya da e-posta adresin değil.</translation>
    </message>
    <message>
        <source>No email app opened. Write to %1 from any email address, or copy the text.</source>
        <translation>Hiçbir e-posta uygulaması açılmadı. Herhangi bir e-posta adresinden %1 adresine yaz ya da metni kopyala.</translation>
    </message>
    <message>
        <source>No email app opened. Copy the text and send it from any email address.</source>
        <translation>Hiçbir e-posta uygulaması açılmadı. Metni kopyala ve herhangi bir e-posta adresinden gönder.</translation>
    </message>
    <message>
        <source>Your email app opens with this filled in. Nothing is sent until you send it there.</source>
        <translation>E-posta uygulaman bu bilgilerle açılır. Oradan gönderene kadar hiçbir şey gönderilmez.</translation>
    </message>
    <message>
        <source>Pick what it is about.</source>
        <translation>Konusunu seç.</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Kopyalandı</translation>
    </message>
    <message>
        <source>This build has no feedback address, so no email is written here. Copy the text and send it to whoever gave you Pelorix.</source>
        <translation>Bu sürümde geri bildirim adresi yok, bu yüzden burada e-posta yazılmaz. Metni kopyala ve Pelorix'i sana veren kişiye gönder.</translation>
    </message>
    <message>
        <source>Copy the Text</source>
        <translation>Metni kopyala</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Vazgeç</translation>
    </message>
    <message>
        <source>Write the Email</source>
        <translation>E-postayı yaz</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>About</source>
        <translation>Hakkında</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Geçmiş</translation>
    </message>
    <message>
        <source>Characters</source>
        <translation>Karakterler</translation>
    </message>
    <message>
        <source>Wardrobe</source>
        <translation>Gardırop</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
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
        <source>Fast</source>
        <translation>Hızlı</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Yok</translation>
    </message>
    <message>
        <source>Included</source>
        <translation>Dahil</translation>
    </message>
    <message>
        <source>All day.</source>
        <translation>Bütün gün.</translation>
    </message>
    <message>
        <source>No hours picked.</source>
        <translation>Saat seçilmedi.</translation>
    </message>
    <message>
        <source>Off: the hours you picked are kept for when you turn it on.</source>
        <translation>Kapalı: seçtiğin saatler, açtığında kullanılmak üzere saklanır.</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Sürüm %1</translation>
    </message>
    <message>
        <source>Version %1 (%2)</source>
        <translation>Sürüm %1 (%2)</translation>
    </message>
    <message>
        <source>Update to %1…</source>
        <translation>%1 sürümüne güncelle…</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Güncellemeleri denetle…</translation>
    </message>
    <message>
        <source>At most once a day the app asks %1 whether a newer version is out, and fetches a new version's notes from it. The request carries the app's version, your system's languages and the address your connection comes from; no identifier. Every update is signed and checked before it is installed.</source>
        <translation>Uygulama günde en çok bir kez %1 sunucusuna daha yeni bir sürüm çıkıp çıkmadığını sorar ve yeni sürümün notlarını oradan alır. İstek uygulamanın sürümünü, sisteminin dillerini ve bağlantının geldiği adresi taşır; tanımlayıcı yok. Her güncelleme imzalıdır ve kurulmadan önce denetlenir.</translation>
    </message>
    <message>
        <source>A character I'd like</source>
        <translation>İstediğim bir karakter</translation>
    </message>
    <message>
        <source>A feature I'd like</source>
        <translation>İstediğim bir özellik</translation>
    </message>
    <message>
        <source>A problem with a payment</source>
        <translation>Bir ödeme sorunu</translation>
    </message>
    <message>
        <source>Something doesn't work</source>
        <translation>Bir şey çalışmıyor</translation>
    </message>
    <message>
        <source>Something else</source>
        <translation>Başka bir şey</translation>
    </message>
    <message>
        <source>Which animal or character would you like?</source>
        <translation>Hangi hayvanı ya da karakteri isterdin?</translation>
    </message>
    <message>
        <source>What would you like it to do?</source>
        <translation>Ne yapmasını isterdin?</translation>
    </message>
    <message>
        <source>What happened with the payment?</source>
        <translation>Ödemede ne oldu?</translation>
    </message>
    <message>
        <source>What happened, and what did you expect?</source>
        <translation>Ne oldu, ne bekliyordun?</translation>
    </message>
    <message>
        <source>What would you like to tell us?</source>
        <translation>Bize ne söylemek istersin?</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Geri Bildirim</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ayarlar</translation>
    </message>
    <message>
        <source>Together</source>
        <translation>Birlikte</translation>
    </message>
    <message>
        <source>Not available yet</source>
        <translation>Henüz kullanılamıyor</translation>
    </message>
    <message>
        <source>Multiplayer is off</source>
        <translation>Çok oyunculu kapalı</translation>
    </message>
    <message>
        <source>Not paired</source>
        <translation>Eşleşmedi</translation>
    </message>
    <message>
        <source>You appear away</source>
        <translation>Uzakta görünüyorsun</translation>
    </message>
    <message>
        <source>Update the app to connect</source>
        <translation>Bağlanmak için uygulamayı güncelle</translation>
    </message>
    <message>
        <source>Your friend is here</source>
        <translation>Arkadaşın burada</translation>
    </message>
    <message>
        <source>Your friend's pet is asleep</source>
        <translation>Arkadaşının evcil hayvanı uyuyor</translation>
    </message>
    <message>
        <source>Your friend is offline</source>
        <translation>Arkadaşın çevrim dışı</translation>
    </message>
    <message>
        <source>Cannot reach your friend</source>
        <translation>Arkadaşına ulaşılamıyor</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Bağlanıyor…</translation>
    </message>
    <message>
        <source>When it is on and you are paired, your friend sees whether you are here, asleep or offline.</source>
        <translation>Açıksa ve eşleştiyseniz arkadaşın burada mı, uykuda mı yoksa çevrim dışı mı olduğunu görür.</translation>
    </message>
    <message>
        <source>Multiplayer is not available yet: the relay is not running, so nothing leaves this computer.</source>
        <translation>Çok oyunculu henüz kullanılamıyor: aktarıcı çalışmıyor, bu yüzden bu bilgisayardan hiçbir şey çıkmaz.</translation>
    </message>
    <message>
        <source>This computer could not sign the notice that you unpaired, so your friend will not be told.</source>
        <translation>Bu bilgisayar eşleşmeyi kaldırdığın bildirimini imzalayamadı, bu yüzden arkadaşına bildirilmeyecek.</translation>
    </message>
    <message>
        <source>A notice that you unpaired is waiting to reach the relay.</source>
        <translation>Eşleşmeyi kaldırdığın bildirimi aktarıcıya ulaşmayı bekliyor.</translation>
    </message>
    <message>
        <source>Letter</source>
        <translation>Mektup</translation>
    </message>
    <message>
        <source>Yarn</source>
        <translation>Yün yumağı</translation>
    </message>
    <message>
        <source>Rose</source>
        <comment>A gift: a single rose, the flower</comment>
        <translation>Gül</translation>
    </message>
    <message>
        <source>A wrapped gift</source>
        <translation>Paketlenmiş bir hediye</translation>
    </message>
    <message>
        <source>Sent: your friend gets it when they are next here.</source>
        <translation>Gönderildi: arkadaşın bir dahaki gelişinde alır.</translation>
    </message>
    <message>
        <source>Sent: the relay hands it to your friend now.</source>
        <translation>Gönderildi: aktarıcı onu şimdi arkadaşına veriyor.</translation>
    </message>
    <message>
        <source>Waiting on this computer: the relay is busy, so it is tried again at %1.</source>
        <translation>Bu bilgisayarda bekliyor: aktarıcı meşgul, bu yüzden saat %1'de yeniden denenecek.</translation>
    </message>
    <message>
        <source>Waiting on this computer: it leaves with the next connection.</source>
        <translation>Bu bilgisayarda bekliyor: bir sonraki bağlantıyla çıkar.</translation>
    </message>
    <message>
        <source>Not sent: your friend has too many waiting.</source>
        <translation>Gönderilmedi: arkadaşının bekleyeni çok fazla.</translation>
    </message>
    <message>
        <source>Not sent now. Check that Multiplayer is on.</source>
        <translation>Şimdi gönderilmedi. Çok oyunculunun açık olduğunu denetle.</translation>
    </message>
    <message>
        <source>Pair with a friend to send gifts and letters.</source>
        <translation>Hediye ve mektup göndermek için bir arkadaşla eşleş.</translation>
    </message>
    <message>
        <source>To send one, turn on Multiplayer and wait until the server can be reached.</source>
        <translation>Göndermek için çok oyunculuyu aç ve sunucuya ulaşılana kadar bekle.</translation>
    </message>
    <message>
        <source>%1 waiting to leave this computer</source>
        <translation>%1 tanesi bu bilgisayardan çıkmayı bekliyor</translation>
    </message>
    <message>
        <source>Nothing yet. What your friend sends is kept here, on this computer.</source>
        <translation>Henüz bir şey yok. Arkadaşının gönderdikleri burada, bu bilgisayarda saklanır.</translation>
    </message>
    <message>
        <source>Your pet holds one for you: click it to open.</source>
        <translation>Evcil hayvanın senin için bir tane tutuyor: açmak için ona tıkla.</translation>
    </message>
    <message>
        <source>It can be sent once the server can be reached again.</source>
        <translation>Sunucuya yeniden ulaşılınca gönderilebilir.</translation>
    </message>
    <message>
        <source>No relay address is set, so nothing leaves this computer. Set one in PELORIX_RELAY_BASE, or as relay/base in ~/.config/pelorix/pelorix.conf, and start the app again.</source>
        <translation>Aktarıcı adresi ayarlı değil, bu yüzden bu bilgisayardan hiçbir şey çıkmaz. PELORIX_RELAY_BASE içinde ya da ~/.config/pelorix/pelorix.conf dosyasında relay/base olarak bir adres ayarla ve uygulamayı yeniden başlat.</translation>
    </message>
    <message>
        <source>This computer has no audio output: nothing can be heard.</source>
        <translation>Bu bilgisayarda ses çıkışı yok: hiçbir şey duyulmaz.</translation>
    </message>
    <message>
        <source>Open Collection…</source>
        <translation>Koleksiyonu aç…</translation>
    </message>
    <message>
        <source>The dragon is free after 24 hours with the fox.</source>
        <translation>Ejderha, tilkiyle 24 saat geçirince ücretsiz olur.</translation>
    </message>
    <message>
        <source>The dragon is free now: take it in the Collection.</source>
        <translation>Ejderha artık ücretsiz: Koleksiyon'dan al.</translation>
    </message>
</context>
<context>
    <name>GiftsGroup</name>
    <message>
        <source>Gifts and letters</source>
        <translation>Hediyeler ve mektuplar</translation>
    </message>
    <message>
        <source>What to send</source>
        <translation>Ne gönderilecek</translation>
    </message>
    <message>
        <source>A note (optional)</source>
        <translation>Bir not (isteğe bağlı)</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Gönder</translation>
    </message>
    <message>
        <source>Sending gifts and letters is not available yet: the relay is not running.</source>
        <translation>Hediye ve mektup göndermek henüz olmuyor: aktarıcı çalışmıyor.</translation>
    </message>
    <message>
        <source>It waits for your friend and reaches them when they are next here. A note is plain text: a link in it never opens.</source>
        <translation>Arkadaşını bekler ve bir dahaki gelişinde ona ulaşır. Not düz metindir: içindeki bağlantı asla açılmaz.</translation>
    </message>
    <message>
        <source>Sending gifts and letters needs a relay address, and none is set.</source>
        <translation>Hediye ve mektup göndermek için bir aktarıcı adresi gerekir, ama ayarlı değil.</translation>
    </message>
    <message>
        <source>From your friend</source>
        <translation>Arkadaşından</translation>
    </message>
    <message>
        <source>Mute notes</source>
        <translation>Notları sustur</translation>
    </message>
    <message>
        <source>Gifts still come, without their words. Notes already kept are forgotten.</source>
        <translation>Hediyeler sözleri olmadan gelmeye devam eder. Saklanan notlar unutulur.</translation>
    </message>
</context>
<context>
    <name>KeepsakeLine</name>
    <message>
        <source>Not opened yet</source>
        <translation>Henüz açılmadı</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Kaldır</translation>
    </message>
</context>
<context>
    <name>AskFirst</name>
    <message>
        <source>Cancel</source>
        <translation>Vazgeç</translation>
    </message>
</context>
</TS>
