<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>Settings</name>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Your pet's name</source>
        <translation>ペットの名前</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Walking Speed</source>
        <translation>歩く速さ</translation>
    </message>
    <message>
        <source>Behaviour</source>
        <translation>ふるまい</translation>
    </message>
    <message>
        <source>Plays sounds</source>
        <translation>サウンドを鳴らす</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>Walks about by itself</source>
        <translation>ひとりで歩きまわる</translation>
    </message>
    <message>
        <source>Reduce Motion is on, so it stays in place.</source>
        <translation>「視差効果を減らす」がオンなので、その場にとどまります。</translation>
    </message>
    <message>
        <source>Sleeps when the computer is idle</source>
        <translation>コンピュータが使われていないと眠る</translation>
    </message>
    <message>
        <source>Shows over full-screen apps</source>
        <translation>フルスクリーンのアプリの上に表示</translation>
    </message>
    <message>
        <source>Opens at login</source>
        <translation>ログイン時に開く</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>通知</translation>
    </message>
    <message>
        <source>Tell me when a need is low</source>
        <translation>欲求が低くなったら知らせる</translation>
    </message>
    <message>
        <source>A notification when your pet is hungry, sleepy, bored, tired, needs the toilet or a bath. It shows through your desktop's notifications.</source>
        <translation>ペットがおなかをすかせたり、眠かったり、退屈したり、疲れたり、トイレやお風呂が必要になったりすると通知します。デスクトップの通知に表示されます。</translation>
    </message>
    <message>
        <source>Your desktop is not showing notifications: no notification service answered.</source>
        <translation>デスクトップは通知を表示していません：通知サービスが応答しませんでした。</translation>
    </message>
    <message>
        <source>Weather</source>
        <translation>天気</translation>
    </message>
    <message>
        <source>Data sources</source>
        <translation>データの出典</translation>
    </message>
    <message>
        <source>Up to three times a day the relay finds your area from your internet address and asks a weather service; your computer sends no location. Your pet says how the day will go, and the scene follows the weather.</source>
        <translation>1日に最大3回、リレーがインターネットアドレスからおおよその地域を調べて天気サービスに問い合わせます。コンピュータから位置情報は送られません。ペットがその日の天気を話し、シーンも天気に合わせて変わります。</translation>
    </message>
    <message>
        <source>Bedtime</source>
        <translation>就寝時間</translation>
    </message>
    <message>
        <source>Goes to bed at bedtime</source>
        <translation>就寝時間になったら寝る</translation>
    </message>
    <message>
        <source>In the hours you pick, your pet goes to bed by itself when nothing is happening and sleeps until you wake it. Woken, it grumbles for a moment.</source>
        <translation>選んだ時間には、何も起きていなければペットはひとりで寝床に行き、起こすまで眠ります。起こされると少しだけぶつぶつ言います。</translation>
    </message>
    <message>
        <source>Quiet Hours</source>
        <translation>静かな時間</translation>
    </message>
    <message>
        <source>Quiet hours</source>
        <translation>静かな時間</translation>
    </message>
    <message>
        <source>In the hours you pick, your pet's sounds play softer.</source>
        <translation>選んだ時間には、ペットの音が小さくなります。</translation>
    </message>
    <message>
        <source>Seasons</source>
        <translation>季節</translation>
    </message>
    <message>
        <source>Your pet feels the cold in winter and the heat in summer. By your region, it guesses your half of the world from your system's region setting.</source>
        <translation>ペットは冬には寒さを、夏には暑さを感じます。「地域に合わせる」では、システムの地域設定から北半球か南半球かを推測します。</translation>
    </message>
    <message>
        <source>The character you picked is no longer offered, so the fox is back.</source>
        <translation>選んだキャラクターは提供が終わったので、キツネに戻りました。</translation>
    </message>
    <message>
        <source>Character</source>
        <translation>キャラクター</translation>
    </message>
    <message>
        <source>Stage</source>
        <translation>段階</translation>
    </message>
    <message>
        <source>The dragon grows with care: a few days of it make a young dragon, about three weeks more an adult, about a month more an elder on four legs. A stage it has reached can be picked again.</source>
        <translation>ドラゴンはお世話で育ちます。数日で若いドラゴンに、さらに約3週間でおとなに、さらに約1か月で四本足の長老になります。たどり着いた段階はもう一度選べます。</translation>
    </message>
    <message>
        <source>Characters come in packs. A licensed pack is offered until its licence ends.</source>
        <translation>キャラクターはパックで提供されます。ライセンスのパックはライセンスが終わるまで提供されます。</translation>
    </message>
    <message>
        <source>Wardrobe</source>
        <translation>ワードローブ</translation>
    </message>
    <message>
        <source>Every item fits every character.</source>
        <translation>どのアイテムもどのキャラクターにも合います。</translation>
    </message>
    <message>
        <source>You</source>
        <translation>あなた</translation>
    </message>
    <message>
        <source>Nickname</source>
        <translation>ニックネーム</translation>
    </message>
    <message>
        <source>Your nickname</source>
        <translation>あなたのニックネーム</translation>
    </message>
    <message>
        <source>When you are paired, your friend sees it, with your pet's name, character and colour, the app's version, and whether your pet is awake. Nothing else about you is sent.</source>
        <translation>ペアリング中は、友だちにニックネームと、ペットの名前・キャラクター・色、アプリのバージョン、ペットが起きているかどうかが見えます。それ以外のあなたの情報は送られません。</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>色</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>アカウント</translation>
    </message>
    <message>
        <source>Signing in comes in a later version.</source>
        <translation>サインインは今後のバージョンで対応します。</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>サインイン</translation>
    </message>
    <message>
        <source>Your data</source>
        <translation>あなたのデータ</translation>
    </message>
    <message>
        <source>Your profile and settings are kept in the app's own folder on this computer.</source>
        <translation>プロフィールと設定は、このコンピュータのアプリ専用フォルダに保存されます。</translation>
    </message>
    <message>
        <source>It also keeps the day your pet moved in, the time you last saw it, and one line for each day: how often you petted it or gave it a treat, which scenes it played when it needed something, whether you woke it at bedtime, and whether the day was celebrated. That is all: dates, that one time and counts. Nothing of what you do on your computer is kept. Your bedtime, quiet hours and choice of seasons are kept with your settings.</source>
        <translation>ほかに、ペットが来た日、最後にペットを見た時刻、そして1日ごとに1行の記録（なでたりおやつをあげたりした回数、何かが必要なときに演じたシーン、就寝時間に起こしたかどうか、その日をお祝いしたかどうか）を保存します。保存するのはこれだけです。日付とその時刻と回数だけで、コンピュータでのあなたの操作は何も保存しません。就寝時間・静かな時間・季節の選択は設定と一緒に保存されます。</translation>
    </message>
    <message>
        <source>Delete Everything…</source>
        <translation>すべて削除…</translation>
    </message>
    <message>
        <source>Together</source>
        <translation>いっしょに</translation>
    </message>
    <message>
        <source>Multiplayer</source>
        <translation>マルチプレイ</translation>
    </message>
    <message>
        <source>Partner</source>
        <translation>パートナー</translation>
    </message>
    <message>
        <source>Pair…</source>
        <translation>ペアリング…</translation>
    </message>
    <message>
        <source>Unpair</source>
        <translation>ペアリングを解除</translation>
    </message>
    <message>
        <source>Unpair?</source>
        <translation>ペアリングを解除しますか？</translation>
    </message>
    <message>
        <source>Unpairing works without a connection. Your friend is told as soon as the relay can be reached.</source>
        <translation>ペアリングの解除は接続がなくてもできます。リレーにつながりしだい、友だちに伝わります。</translation>
    </message>
    <message>
        <source>The pets stop visiting each other. To play together again, pair again.</source>
        <translation>ペットどうしの行き来が終わります。また一緒に遊ぶには、もう一度ペアリングしてください。</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>コントロール</translation>
    </message>
    <message>
        <source>Appear away</source>
        <translation>不在に見せる</translation>
    </message>
    <message>
        <source>Your friend sees you as offline.</source>
        <translation>友だちからはオフラインに見えます。</translation>
    </message>
    <message>
        <source>Pause visits</source>
        <translation>訪問を一時停止</translation>
    </message>
    <message>
        <source>No playing together, no scenes and no touches either way. Whatever is playing ends.</source>
        <translation>一緒に遊ぶこと、シーン、タッチがどちらからもなくなります。再生中のものは終わります。</translation>
    </message>
    <message>
        <source>Mute your friend's effects</source>
        <translation>友だちのエフェクトをミュート</translation>
    </message>
    <message>
        <source>Your friend's touches, emotes and scenes do not play here.</source>
        <translation>友だちのタッチ、エモート、シーンはここでは再生されません。</translation>
    </message>
    <message>
        <source>Play together without asking</source>
        <translation>確認せずに一緒に遊ぶ</translation>
    </message>
    <message>
        <source>When your friend asks to play together, start at once. Pausing visits still wins.</source>
        <translation>友だちが一緒に遊ぼうと誘ったら、すぐに始めます。訪問の一時停止が優先されます。</translation>
    </message>
    <message>
        <source>Characters</source>
        <translation>キャラクター</translation>
    </message>
    <message>
        <source>Every character in this build is the app's own.</source>
        <translation>このビルドのキャラクターはすべてアプリのオリジナルです。</translation>
    </message>
    <message>
        <source>Usage reports</source>
        <translation>利用状況レポート</translation>
    </message>
    <message>
        <source>Send a daily usage report</source>
        <translation>毎日の利用状況レポートを送る</translation>
    </message>
    <message>
        <source>Once a day: which settings are on and how often the pet was played with. No name, no address, no time of day.</source>
        <translation>1日1回：どの設定がオンか、ペットと何回遊んだか。名前、アドレス、時刻は含みません。</translation>
    </message>
    <message>
        <source>Add a random install number</source>
        <translation>ランダムなインストール番号を付ける</translation>
    </message>
    <message>
        <source>Lets us see whether the pet is still used after a week. The number is made on this computer, tied to nothing else, and forgotten when you turn this off.</source>
        <translation>1週間後もペットが使われているかがわかります。番号はこのコンピュータで作られ、ほかの何とも結びつかず、オフにすると破棄されます。</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>アップデート</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>アップデートを自動で確認</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>プライバシーポリシー</translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation>利用規約</translation>
    </message>
    <message>
        <source>This build carries no release notes.</source>
        <translation>このビルドにはリリースノートがありません。</translation>
    </message>
    <message>
        <source>Open Wardrobe…</source>
        <translation>ワードローブを開く…</translation>
    </message>
    <message>
        <source>The version you have.</source>
        <translation>お使いのバージョンです。</translation>
    </message>
</context>
<context>
    <name>Feedback</name>
    <message>
        <source>Send Feedback</source>
        <translation>フィードバックを送る</translation>
    </message>
    <message>
        <source>It goes to %1, and a person reads every one.</source>
        <translation>%1 に届き、すべて人が読みます。</translation>
    </message>
    <message>
        <source>What is it about?</source>
        <translation>どんな内容ですか？</translation>
    </message>
    <message>
        <source>Your note</source>
        <translation>メッセージ</translation>
    </message>
    <message>
        <source>Write from the email address you bought with, so the purchase can be found.</source>
        <translation>購入を確認できるよう、購入時のメールアドレスから送ってください。</translation>
    </message>
    <message>
        <source>Add the app's details</source>
        <translation>アプリの情報を添える</translation>
    </message>
    <message>
        <source>Never your name, your key or your email address.</source>
        <translation>名前、鍵、メールアドレスは含まれません。</translation>
    </message>
    <message>
        <source>No email app opened. Write to %1 from any email address, or copy the text.</source>
        <translation>メールアプリが開きませんでした。任意のメールアドレスから %1 に送るか、テキストをコピーしてください。</translation>
    </message>
    <message>
        <source>No email app opened. Copy the text and send it from any email address.</source>
        <translation>メールアプリが開きませんでした。テキストをコピーして、任意のメールアドレスから送ってください。</translation>
    </message>
    <message>
        <source>Your email app opens with this filled in. Nothing is sent until you send it there.</source>
        <translation>メールアプリがこの内容で開きます。そこで送信するまで何も送られません。</translation>
    </message>
    <message>
        <source>Pick what it is about.</source>
        <translation>内容を選んでください。</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>コピーしました</translation>
    </message>
    <message>
        <source>This build has no feedback address, so no email is written here. Copy the text and send it to whoever gave you Pelorix.</source>
        <translation>このビルドにはフィードバックの宛先がないため、ここではメールを作成しません。テキストをコピーして、Pelorixをくれた人に送ってください。</translation>
    </message>
    <message>
        <source>Copy the Text</source>
        <translation>テキストをコピー</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Write the Email</source>
        <translation>メールを書く</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>About</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>History</source>
        <translation>履歴</translation>
    </message>
    <message>
        <source>Characters</source>
        <translation>キャラクター</translation>
    </message>
    <message>
        <source>Wardrobe</source>
        <translation>ワードローブ</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロフィール</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>中</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>The walking speed: the usual pace</comment>
        <translation>ふつう</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>速い</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Included</source>
        <translation>付属</translation>
    </message>
    <message>
        <source>All day.</source>
        <translation>一日中。</translation>
    </message>
    <message>
        <source>No hours picked.</source>
        <translation>時間が選ばれていません。</translation>
    </message>
    <message>
        <source>Off: the hours you picked are kept for when you turn it on.</source>
        <translation>オフ：選んだ時間はオンにしたときのために残ります。</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>バージョン %1</translation>
    </message>
    <message>
        <source>Version %1 (%2)</source>
        <translation>バージョン %1（%2）</translation>
    </message>
    <message>
        <source>Update to %1…</source>
        <translation>%1 にアップデート…</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>アップデートを確認…</translation>
    </message>
    <message>
        <source>At most once a day the app asks %1 whether a newer version is out, and fetches a new version's notes from it. The request carries the app's version, your system's languages and the address your connection comes from; no identifier. Every update is signed and checked before it is installed.</source>
        <translation>アプリは1日に最大1回、%1 に新しいバージョンがあるかを問い合わせ、新しいバージョンの説明を取得します。リクエストに含まれるのは、アプリのバージョン、システムの言語、接続元のアドレスだけで、識別子は含みません。アップデートはすべて署名され、インストール前に確認されます。</translation>
    </message>
    <message>
        <source>A character I'd like</source>
        <translation>ほしいキャラクター</translation>
    </message>
    <message>
        <source>A feature I'd like</source>
        <translation>ほしい機能</translation>
    </message>
    <message>
        <source>A problem with a payment</source>
        <translation>支払いの問題</translation>
    </message>
    <message>
        <source>Something doesn't work</source>
        <translation>うまく動かない</translation>
    </message>
    <message>
        <source>Something else</source>
        <translation>その他</translation>
    </message>
    <message>
        <source>Which animal or character would you like?</source>
        <translation>どんな動物やキャラクターがほしいですか？</translation>
    </message>
    <message>
        <source>What would you like it to do?</source>
        <translation>どんなことができるとうれしいですか？</translation>
    </message>
    <message>
        <source>What happened with the payment?</source>
        <translation>支払いで何が起きましたか？</translation>
    </message>
    <message>
        <source>What happened, and what did you expect?</source>
        <translation>何が起き、どうなると思っていましたか？</translation>
    </message>
    <message>
        <source>What would you like to tell us?</source>
        <translation>何を伝えたいですか？</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>フィードバック</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Together</source>
        <translation>いっしょに</translation>
    </message>
    <message>
        <source>Not available yet</source>
        <translation>まだ使えません</translation>
    </message>
    <message>
        <source>Multiplayer is off</source>
        <translation>マルチプレイはオフです</translation>
    </message>
    <message>
        <source>Not paired</source>
        <translation>ペアリングしていません</translation>
    </message>
    <message>
        <source>You appear away</source>
        <translation>不在に見えています</translation>
    </message>
    <message>
        <source>Update the app to connect</source>
        <translation>接続するにはアプリをアップデートしてください</translation>
    </message>
    <message>
        <source>Your friend is here</source>
        <translation>友だちが来ています</translation>
    </message>
    <message>
        <source>Your friend's pet is asleep</source>
        <translation>友だちのペットは眠っています</translation>
    </message>
    <message>
        <source>Your friend is offline</source>
        <translation>友だちはオフラインです</translation>
    </message>
    <message>
        <source>Cannot reach your friend</source>
        <translation>友だちに届きません</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>接続中…</translation>
    </message>
    <message>
        <source>When it is on and you are paired, your friend sees whether you are here, asleep or offline.</source>
        <translation>オンでペアリング中なら、あなたがいるか、眠っているか、オフラインかが友だちに見えます。</translation>
    </message>
    <message>
        <source>Multiplayer is not available yet: the relay is not running, so nothing leaves this computer.</source>
        <translation>マルチプレイはまだ使えません。リレーが動いていないので、このコンピュータから何も出ていきません。</translation>
    </message>
    <message>
        <source>This computer could not sign the notice that you unpaired, so your friend will not be told.</source>
        <translation>このコンピュータはペアリング解除の通知に署名できなかったため、友だちには伝わりません。</translation>
    </message>
    <message>
        <source>A notice that you unpaired is waiting to reach the relay.</source>
        <translation>ペアリング解除の通知がリレーに届くのを待っています。</translation>
    </message>
    <message>
        <source>Letter</source>
        <translation>手紙</translation>
    </message>
    <message>
        <source>Yarn</source>
        <translation>毛糸</translation>
    </message>
    <message>
        <source>Rose</source>
        <comment>A gift: a single rose, the flower</comment>
        <translation>バラ</translation>
    </message>
    <message>
        <source>A wrapped gift</source>
        <translation>包まれたプレゼント</translation>
    </message>
    <message>
        <source>Sent: your friend gets it when they are next here.</source>
        <translation>送りました。友だちが次に来たときに届きます。</translation>
    </message>
    <message>
        <source>Sent: the relay hands it to your friend now.</source>
        <translation>送りました。リレーがいま友だちに届けます。</translation>
    </message>
    <message>
        <source>Waiting on this computer: the relay is busy, so it is tried again at %1.</source>
        <translation>このコンピュータで待っています。リレーが混み合っているので、%1にもう一度送ります。</translation>
    </message>
    <message>
        <source>Waiting on this computer: it leaves with the next connection.</source>
        <translation>このコンピュータで待っています。次の接続で送られます。</translation>
    </message>
    <message>
        <source>Not sent: your friend has too many waiting.</source>
        <translation>送れませんでした。友だちのところで待っているものが多すぎます。</translation>
    </message>
    <message>
        <source>Not sent now. Check that Multiplayer is on.</source>
        <translation>今は送れませんでした。マルチプレイがオンか確かめてください。</translation>
    </message>
    <message>
        <source>Pair with a friend to send gifts and letters.</source>
        <translation>プレゼントや手紙を送るには、友だちとペアリングしてください。</translation>
    </message>
    <message>
        <source>To send one, turn on Multiplayer and wait until the server can be reached.</source>
        <translation>送るには、マルチプレイをオンにしてサーバーにつながるまで待ってください。</translation>
    </message>
    <message>
        <source>%1 waiting to leave this computer</source>
        <translation>%1 件がこのコンピュータから出るのを待っています</translation>
    </message>
    <message>
        <source>Nothing yet. What your friend sends is kept here, on this computer.</source>
        <translation>まだありません。友だちが送ったものは、このコンピュータに保管されます。</translation>
    </message>
    <message>
        <source>Your pet holds one for you: click it to open.</source>
        <translation>ペットが預かっています。クリックして開けてください。</translation>
    </message>
    <message>
        <source>It can be sent once the server can be reached again.</source>
        <translation>サーバーにまたつながれば送れます。</translation>
    </message>
    <message>
        <source>No relay address is set, so nothing leaves this computer. Set one in PELORIX_RELAY_BASE, or as relay/base in ~/.config/pelorix/pelorix.conf, and start the app again.</source>
        <translation>リレーのアドレスが設定されていないため、このコンピュータから何も出ていきません。PELORIX_RELAY_BASE か、~/.config/pelorix/pelorix.conf の relay/base に設定して、アプリを起動し直してください。</translation>
    </message>
    <message>
        <source>This computer has no audio output: nothing can be heard.</source>
        <translation>このコンピュータには音声出力がないため、何も聞こえません。</translation>
    </message>
    <message>
        <source>Open Collection…</source>
        <translation>コレクションを開く…</translation>
    </message>
    <message>
        <source>The dragon is free after 24 hours with the fox.</source>
        <translation>キツネと24時間すごすと、ドラゴンが無料でもらえます。</translation>
    </message>
    <message>
        <source>The dragon is free now: take it in the Collection.</source>
        <translation>ドラゴンが無料でもらえるようになりました。コレクションで受け取ってください。</translation>
    </message>
</context>
<context>
    <name>GiftsGroup</name>
    <message>
        <source>Gifts and letters</source>
        <translation>プレゼントと手紙</translation>
    </message>
    <message>
        <source>What to send</source>
        <translation>送るもの</translation>
    </message>
    <message>
        <source>A note (optional)</source>
        <translation>メモ（任意）</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>送る</translation>
    </message>
    <message>
        <source>Sending gifts and letters is not available yet: the relay is not running.</source>
        <translation>プレゼントや手紙はまだ送れません。リレーが動いていません。</translation>
    </message>
    <message>
        <source>It waits for your friend and reaches them when they are next here. A note is plain text: a link in it never opens.</source>
        <translation>友だちを待って、次に来たときに届きます。メモはただの文字です。リンクが開くことはありません。</translation>
    </message>
    <message>
        <source>Sending gifts and letters needs a relay address, and none is set.</source>
        <translation>プレゼントや手紙を送るにはリレーのアドレスが必要ですが、設定されていません。</translation>
    </message>
    <message>
        <source>From your friend</source>
        <translation>友だちから</translation>
    </message>
    <message>
        <source>Mute notes</source>
        <translation>メモをミュート</translation>
    </message>
    <message>
        <source>Gifts still come, without their words. Notes already kept are forgotten.</source>
        <translation>プレゼントは言葉なしで届きます。保管済みのメモは消えます。</translation>
    </message>
</context>
<context>
    <name>KeepsakeLine</name>
    <message>
        <source>Not opened yet</source>
        <translation>まだ開けていません</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
</context>
<context>
    <name>AskFirst</name>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
</TS>
