<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>Menu</name>
    <message>
        <source>%1 %2</source>
        <translation>%1%2</translation>
    </message>
    <message>
        <source>%1 asks to play %2</source>
        <translation>%1が%2に誘っています</translation>
    </message>
    <message>
        <source>%1 asks to play together</source>
        <translation>%1がいっしょに遊ぼうと誘っています</translation>
    </message>
    <message>
        <source>%1 days without you! Welcome back.</source>
        <translation>%1日もいなかったね！おかえり。</translation>
    </message>
    <message>
        <source>%1 did not answer.</source>
        <translation>%1から返事がありませんでした。</translation>
    </message>
    <message>
        <source>%1 ended playing together.</source>
        <translation>%1がいっしょに遊ぶのを終えました。</translation>
    </message>
    <message>
        <source>%1 gave me a treat</source>
        <translation>%1におやつをもらった</translation>
    </message>
    <message>
        <source>%1 has a newer version. Update the app to play this game.</source>
        <translation>%1は新しいバージョンを使っています。このゲームで遊ぶにはアプリをアップデートしてください。</translation>
    </message>
    <message>
        <source>%1 has a newer version. Update the app to see everything.</source>
        <translation>%1は新しいバージョンを使っています。すべて見るにはアプリをアップデートしてください。</translation>
    </message>
    <message>
        <source>%1 is bored.</source>
        <translation>%1は退屈しています。</translation>
    </message>
    <message>
        <source>%1 is hungry.</source>
        <translation>%1はおなかがすいています。</translation>
    </message>
    <message>
        <source>%1 is sleepy.</source>
        <translation>%1は眠そうです。</translation>
    </message>
    <message>
        <source>%1 is tired.</source>
        <translation>%1は疲れています。</translation>
    </message>
    <message>
        <source>%1 kicked me</source>
        <translation>%1にけられた</translation>
    </message>
    <message>
        <source>%1 left, so playing together ended.</source>
        <translation>%1がいなくなったので、いっしょに遊ぶのは終わりました。</translation>
    </message>
    <message>
        <source>%1 needs a bath.</source>
        <translation>%1はお風呂に入りたがっています。</translation>
    </message>
    <message>
        <source>%1 needs the toilet.</source>
        <translation>%1はトイレに行きたがっています。</translation>
    </message>
    <message>
        <source>%1 of %2 worn</source>
        <extracomment>A pack card: pieces worn of the goal</extracomment>
        <translation>%2点中%1点を着用</translation>
    </message>
    <message>
        <source>%1 petted me</source>
        <translation>%1になでてもらった</translation>
    </message>
    <message>
        <source>%1 pieces</source>
        <extracomment>A pack card without a gift: its size</extracomment>
        <translation>%1点</translation>
    </message>
    <message>
        <source>%1 pieces · one is a gift</source>
        <extracomment>A pack card: its size</extracomment>
        <translation>%1点 · 1点はプレゼント</translation>
    </message>
    <message>
        <source>%1 poked me</source>
        <translation>%1につつかれた</translation>
    </message>
    <message>
        <source>%1 said no to the game.</source>
        <translation>%1にゲームを断られました。</translation>
    </message>
    <message>
        <source>%1 said no.</source>
        <translation>%1に断られました。</translation>
    </message>
    <message>
        <source>%1 stopped the game.</source>
        <translation>%1がゲームをやめました。</translation>
    </message>
    <message>
        <source>%1 stopped the scene.</source>
        <translation>%1がシーンを止めました。</translation>
    </message>
    <message>
        <source>%1 takes the round.</source>
        <translation>このラウンドは%1の勝ち。</translation>
    </message>
    <message>
        <source>%1 tickled me</source>
        <translation>%1にくすぐられた</translation>
    </message>
    <message>
        <source>%1 waiting to leave this computer</source>
        <extracomment>Gifts and letters sealed here that the relay has not taken yet: %1 is how many</extracomment>
        <translation>%1 件がこのコンピュータから出るのを待っています</translation>
    </message>
    <message>
        <source>%1 weeks without you! I'm so glad you're back.</source>
        <translation>%1週間もいなかったね！帰ってきてくれてうれしい。</translation>
    </message>
    <message>
        <source>%1 won the spar.</source>
        <translation>バトルは%1の勝ち。</translation>
    </message>
    <message>
        <source>%1%</source>
        <extracomment>A percentage in the menu (a need's level, the volume): %1 is the number; put the sign and any space as your language writes them</extracomment>
        <translation>%1%</translation>
    </message>
    <message>
        <source>A fast swipe into it is a kick or a slap. It hurts, and it sulks. Petting makes up.</source>
        <extracomment>Help, Carry</extracomment>
        <translation>すばやくぶつけるとキックやビンタになります。痛くてすねてしまいます。なでると仲直りです。</translation>
    </message>
    <message>
        <source>A gift for you</source>
        <translation>あなたへのプレゼント</translation>
    </message>
    <message>
        <source>A low bar turns red, and the pet goes to fill it by itself.</source>
        <extracomment>Help, Needs</extracomment>
        <translation>減ったバーは赤くなり、ペットが自分で満たしに行きます。</translation>
    </message>
    <message>
        <source>A note (optional)</source>
        <translation>メモ（任意）</translation>
    </message>
    <message>
        <source>A pairing code is waiting</source>
        <translation>ペアリングのコードが待っています</translation>
    </message>
    <message>
        <source>A tie, again.</source>
        <translation>あいこ、もう一度。</translation>
    </message>
    <message>
        <source>A whole day without you! Welcome back.</source>
        <translation>まる1日いなかったね！おかえり。</translation>
    </message>
    <message>
        <source>A wrapped gift</source>
        <translation>包まれたプレゼント</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>受ける</translation>
    </message>
    <message>
        <source>Accessory</source>
        <translation>アクセサリー</translation>
    </message>
    <message>
        <source>Adult dragon</source>
        <translation>おとなのドラゴン</translation>
    </message>
    <message>
        <source>After 24 hours with the fox, the dragon is yours in the Collection.</source>
        <extracomment>Help, Growing Up</extracomment>
        <translation>キツネと24時間すごすと、コレクションでドラゴンがもらえます。</translation>
    </message>
    <message>
        <source>All</source>
        <translation>すべて</translation>
    </message>
    <message>
        <source>All Settings…</source>
        <translation>すべての設定…</translation>
    </message>
    <message>
        <source>Amber</source>
        <translation>アンバー</translation>
    </message>
    <message>
        <source>Appear away</source>
        <translation>不在に見せる</translation>
    </message>
    <message>
        <source>Asking %1 to play %2…</source>
        <translation>%1を%2に誘っています…</translation>
    </message>
    <message>
        <source>Asking %1…</source>
        <translation>%1に聞いています…</translation>
    </message>
    <message>
        <source>Asking your friend to play %1…</source>
        <translation>友だちを%1に誘っています…</translation>
    </message>
    <message>
        <source>Asking your friend…</source>
        <translation>友だちに聞いています…</translation>
    </message>
    <message>
        <source>Asleep</source>
        <translation>おやすみ中</translation>
    </message>
    <message>
        <source>Awake</source>
        <translation>起きている</translation>
    </message>
    <message>
        <source>Ball pass</source>
        <translation>ボールパス</translation>
    </message>
    <message>
        <source>Bath</source>
        <extracomment>A need's bar in the menu: having a bath</extracomment>
        <translation>お風呂</translation>
    </message>
    <message>
        <source>Bedtime %1 · Quiet %2</source>
        <translation>就寝 %1 · 静かな時間 %2</translation>
    </message>
    <message>
        <source>Bedtime %1 · Quiet hours off</source>
        <translation>就寝 %1 · 静かな時間はオフ</translation>
    </message>
    <message>
        <source>Bedtime and quiet hours are off</source>
        <translation>就寝と静かな時間はオフです</translation>
    </message>
    <message>
        <source>Bedtime off · Quiet %1</source>
        <translation>就寝はオフ · 静かな時間 %1</translation>
    </message>
    <message>
        <source>Behaviour &amp; Schedule</source>
        <translation>ふるまいとスケジュール</translation>
    </message>
    <message>
        <source>Bell collar</source>
        <translation>鈴つき首輪</translation>
    </message>
    <message>
        <source>Both</source>
        <extracomment>Where the app shows: in the tray and in the task bar</extracomment>
        <translation>両方</translation>
    </message>
    <message>
        <source>Both picked. Showing…</source>
        <translation>ふたりとも選びました。オープン…</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>ボトムス</translation>
    </message>
    <message>
        <source>Bow</source>
        <translation>リボン</translation>
    </message>
    <message>
        <source>Bring to the Desktop</source>
        <translation>デスクトップに出す</translation>
    </message>
    <message>
        <source>Bring your own character to your desktop</source>
        <translation>あなただけのキャラクターをデスクトップに</translation>
    </message>
    <message>
        <source>Busy!</source>
        <translation>使用中だよ！</translation>
    </message>
    <message>
        <source>By my region</source>
        <translation>地域に合わせる</translation>
    </message>
    <message>
        <source>COMING SOON</source>
        <translation>近日登場</translation>
    </message>
    <message>
        <source>Can be taken in %1 hours</source>
        <extracomment>A Collection card: whole hours until it can be taken</extracomment>
        <translation>あと%1時間でもらえます</translation>
    </message>
    <message>
        <source>Can be taken within the hour</source>
        <translation>1時間以内にもらえます</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Carry</source>
        <extracomment>A help topic's title: picking the pet up and throwing it</extracomment>
        <translation>運ぶ</translation>
    </message>
    <message>
        <source>Catches: %1</source>
        <translation>キャッチ：%1回</translation>
    </message>
    <message>
        <source>Chaotic Goose</source>
        <translation>カオスなガチョウ</translation>
    </message>
    <message>
        <source>Character: click a name, and that pet comes to your desktop.</source>
        <extracomment>Help, Pet: the menu's character row</extracomment>
        <translation>キャラクター：名前をクリックすると、そのペットがデスクトップに来ます。</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>アップデートを確認…</translation>
    </message>
    <message>
        <source>Check that you both see the same four pictures, then pair.</source>
        <extracomment>Help, Together</extracomment>
        <translation>ふたりに同じ4つの絵が見えているか確かめてから、ペアリングします。</translation>
    </message>
    <message>
        <source>Choice Spar and live Ball Pass rallies.</source>
        <translation>じゃんけんバトルと、ライブのボールパス。</translation>
    </message>
    <message>
        <source>Choice spar</source>
        <translation>じゃんけんバトル</translation>
    </message>
    <message>
        <source>Christmas</source>
        <extracomment>The wardrobe's Christmas pack: its name on the Packs tab</extracomment>
        <translation>クリスマス</translation>
    </message>
    <message>
        <source>Click a card in the menu to send it there now.</source>
        <extracomment>Help, Needs</extracomment>
        <translation>メニューのカードをクリックすると、すぐに行かせられます。</translation>
    </message>
    <message>
        <source>Click a card to send</source>
        <translation>カードをクリックして向かわせる</translation>
    </message>
    <message>
        <source>Click it to wake it up. It may grumble.</source>
        <extracomment>Help, Sleep</extracomment>
        <translation>クリックすると起きます。ぶつぶつ言うかもしれません。</translation>
    </message>
    <message>
        <source>Click your pet as the ball reaches it.</source>
        <translation>ボールが届いたらペットをクリック。</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Collection</source>
        <translation>コレクション</translation>
    </message>
    <message>
        <source>Collection: every character, the ones you have and how to get the others. A locked name opens it too.</source>
        <extracomment>Help, Pet: the menu's Collection… button and its locked characters</extracomment>
        <translation>コレクション：すべてのキャラクター、持っているものと、ほかのキャラクターの手に入れ方。ロックされた名前からも開けます。</translation>
    </message>
    <message>
        <source>Collection…</source>
        <translation>コレクション…</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>色</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>接続中…</translation>
    </message>
    <message>
        <source>Copycat</source>
        <extracomment>A game's card in the menu: the pet shows touches, the person does them back</extracomment>
        <translation>まねっこ</translation>
    </message>
    <message>
        <source>Coral</source>
        <translation>コーラル</translation>
    </message>
    <message>
        <source>Crown</source>
        <translation>王冠</translation>
    </message>
    <message>
        <source>Custom 3D</source>
        <translation>オリジナル3D</translation>
    </message>
    <message>
        <source>Day %1 together! Thank you for having me.</source>
        <translation>いっしょに%1日目！そばにいさせてくれてありがとう。</translation>
    </message>
    <message>
        <source>Day %1 with you</source>
        <translation>いっしょに%1日目</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>断る</translation>
    </message>
    <message>
        <source>Delete Everything</source>
        <translation>すべて削除</translation>
    </message>
    <message>
        <source>Delete everything?</source>
        <translation>すべて削除しますか？</translation>
    </message>
    <message>
        <source>Do its touches back, in order</source>
        <extracomment>Tooltip on the Copycat card in the menu</extracomment>
        <translation>タッチを順番にまねしよう</translation>
    </message>
    <message>
        <source>Dodge</source>
        <translation>よける</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>Dragon</source>
        <translation>ドラゴン</translation>
    </message>
    <message>
        <source>Dragon hatchling</source>
        <translation>ドラゴンのひな</translation>
    </message>
    <message>
        <source>EXP</source>
        <extracomment>The pet's experience bar in the menu, as in games: care toward the next stage</extracomment>
        <translation>EXP</translation>
    </message>
    <message>
        <source>Elder dragon</source>
        <translation>長老ドラゴン</translation>
    </message>
    <message>
        <source>Emotes</source>
        <translation>エモート</translation>
    </message>
    <message>
        <source>Encrypted · Verified with 4 pictures</source>
        <translation>暗号化 · 4つの絵で確認</translation>
    </message>
    <message>
        <source>End</source>
        <translation>終える</translation>
    </message>
    <message>
        <source>Every item fits every character.</source>
        <translation>どのアイテムもどのキャラクターにも合います。</translation>
    </message>
    <message>
        <source>Everything was deleted.</source>
        <translation>すべて削除しました。</translation>
    </message>
    <message>
        <source>Fast</source>
        <extracomment>The walking speed: quick</extracomment>
        <translation>速い</translation>
    </message>
    <message>
        <source>Feedback</source>
        <extracomment>The menu's button and its window: write to support</extracomment>
        <translation>フィードバック</translation>
    </message>
    <message>
        <source>Feels like %1</source>
        <translation>体感 %1</translation>
    </message>
    <message>
        <source>Feet</source>
        <translation>足</translation>
    </message>
    <message>
        <source>Fetch</source>
        <extracomment>A game's card in the menu: throw a ball, the pet brings it back</extracomment>
        <translation>ボール取り</translation>
    </message>
    <message>
        <source>Fetch, Copycat and Hide and Seek start from the menu while it is awake.</source>
        <extracomment>Help, Games</extracomment>
        <translation>ボール取り、まねっこ、かくれんぼは、起きているあいだメニューから始められます。</translation>
    </message>
    <message>
        <source>First special character</source>
        <translation>はじめての特別なキャラクター</translation>
    </message>
    <message>
        <source>First times %1/%2</source>
        <extracomment>The care bar's tooltip: care from things done for the first time today, of its daily ceiling</extracomment>
        <translation>はじめて %1/%2</translation>
    </message>
    <message>
        <source>Fly Chase</source>
        <extracomment>A game's card in the menu, for a pet that flies: it chases a fly through the air</extracomment>
        <translation>ハエ追い</translation>
    </message>
    <message>
        <source>Food</source>
        <extracomment>A need's bar in the menu: eating</extracomment>
        <translation>ごはん</translation>
    </message>
    <message>
        <source>Fox</source>
        <translation>キツネ</translation>
    </message>
    <message>
        <source>Fun</source>
        <extracomment>A need's bar in the menu: playing, the television</extracomment>
        <translation>あそび</translation>
    </message>
    <message>
        <source>Games</source>
        <translation>ゲーム</translation>
    </message>
    <message>
        <source>Games %1/%2</source>
        <extracomment>The care bar's tooltip: care from games played today, of its daily ceiling</extracomment>
        <translation>ゲーム %1/%2</translation>
    </message>
    <message>
        <source>Gift</source>
        <translation>プレゼント</translation>
    </message>
    <message>
        <source>Gift sack</source>
        <extracomment>A wardrobe item: Santa's sack with presents, carried on the back</extracomment>
        <translation>プレゼント袋</translation>
    </message>
    <message>
        <source>Gifts and letters</source>
        <translation>プレゼントと手紙</translation>
    </message>
    <message>
        <source>Give it a name</source>
        <translation>名前をつけよう</translation>
    </message>
    <message>
        <source>Give your dragon a name</source>
        <translation>ドラゴンに名前をつけよう</translation>
    </message>
    <message>
        <source>Glasses</source>
        <translation>メガネ</translation>
    </message>
    <message>
        <source>Goes to bed at bedtime</source>
        <translation>就寝時間になったら寝る</translation>
    </message>
    <message>
        <source>Greet</source>
        <translation>あいさつ</translation>
    </message>
    <message>
        <source>Greet, spar, play tag, or picnic side by side.</source>
        <translation>あいさつ、じゃれあい、おにごっこ、並んでピクニック。</translation>
    </message>
    <message>
        <source>Grow</source>
        <translation>成長</translation>
    </message>
    <message>
        <source>Growing Up</source>
        <extracomment>A help topic's title: how the pet grows with care</extracomment>
        <translation>成長</translation>
    </message>
    <message>
        <source>HP</source>
        <extracomment>The pet's health bar in the menu, as in games</extracomment>
        <translation>HP</translation>
    </message>
    <message>
        <source>HP is its health. EXP fills up with care.</source>
        <extracomment>Help, Growing Up: the menu's HP and EXP bars</extracomment>
        <translation>HPは体力です。EXPはお世話でたまります。</translation>
    </message>
    <message>
        <source>Head</source>
        <translation>頭</translation>
    </message>
    <message>
        <source>Heart</source>
        <translation>ハート</translation>
    </message>
    <message>
        <source>Hello! Your pet has moved in.</source>
        <translation>こんにちは！ペットが引っ越してきました。</translation>
    </message>
    <message>
        <source>Help</source>
        <extracomment>Settings' tab and the menu's button: how to play, short</extracomment>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Hidden</source>
        <translation>非表示</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>隠す</translation>
    </message>
    <message>
        <source>Hide and Seek</source>
        <extracomment>A game's card in the menu: the pet hides behind a prop, the person finds it</extracomment>
        <translation>かくれんぼ</translation>
    </message>
    <message>
        <source>High %1, low %2</source>
        <translation>最高 %1、最低 %2</translation>
    </message>
    <message>
        <source>Holly wreath</source>
        <extracomment>A wardrobe item: a holly wreath with red berries worn round the neck</extracomment>
        <translation>ヒイラギのリース</translation>
    </message>
    <message>
        <source>How it works</source>
        <extracomment>An info button's label: it shows how a part of the app works</extracomment>
        <translation>しくみ</translation>
    </message>
    <message>
        <source>I got a bit dusty.</source>
        <translation>ちょっとほこりっぽくなっちゃった。</translation>
    </message>
    <message>
        <source>I got bored.</source>
        <translation>退屈しちゃった。</translation>
    </message>
    <message>
        <source>I got hungry.</source>
        <translation>おなかがすいちゃった。</translation>
    </message>
    <message>
        <source>I got sleepy.</source>
        <translation>眠くなっちゃった。</translation>
    </message>
    <message>
        <source>I really need the toilet.</source>
        <translation>トイレに行きたくてたまらない。</translation>
    </message>
    <message>
        <source>I'm tired.</source>
        <translation>疲れちゃった。</translation>
    </message>
    <message>
        <source>Id %1 · on this computer only</source>
        <extracomment>A taken Collection card: its pet id</extracomment>
        <translation>ID %1 · このコンピュータのみ</translation>
    </message>
    <message>
        <source>It also gets an id of its own, kept on this computer only.</source>
        <translation>このコンピュータだけに保存される、自分のIDももらいます。</translation>
    </message>
    <message>
        <source>It chases a fly in the air; will it catch it?</source>
        <extracomment>Tooltip on the Fly Chase card in the menu</extracomment>
        <translation>空中のハエを追いかけます。つかまえられるかな?</translation>
    </message>
    <message>
        <source>It hides; click it to find it</source>
        <extracomment>Tooltip on the Hide and Seek card in the menu</extracomment>
        <translation>隠れます。クリックして見つけよう</translation>
    </message>
    <message>
        <source>It is your pet's bedtime (%1), so it soon goes to sleep. A click on it wakes it.</source>
        <translation>今はペットの就寝時間（%1）なので、もうすぐ眠ります。クリックすると起きます。</translation>
    </message>
    <message>
        <source>It lives along the bottom of your screen. It looks toward the pointer, wanders about, naps when you are away and answers when you click it. The Pelorix window, which opens next, hides it or pauses it.</source>
        <translation>画面の下のふちで暮らします。ポインターのほうを見たり、歩きまわったり、あなたがいないときは昼寝をしたりして、クリックすると応えます。このあと開く「Pelorix」ウィンドウから、隠したり一時停止したりできます。</translation>
    </message>
    <message>
        <source>It lives along the bottom of your screen. It looks toward the pointer, wanders about, naps when you are away and answers when you click it. The tray item's menu hides it or pauses it.</source>
        <translation>画面の下のふちで暮らします。ポインターのほうを見たり、歩きまわったり、あなたがいないときは昼寝をしたりして、クリックすると応えます。トレイのアイコンのメニューから、隠したり一時停止したりできます。</translation>
    </message>
    <message>
        <source>It naps when your computer is idle, and goes to bed at bedtime.</source>
        <extracomment>Help, Sleep</extracomment>
        <translation>コンピュータが使われていないと昼寝し、就寝時間には寝床に行きます。</translation>
    </message>
    <message>
        <source>It never asks for a permission unless you turn on notifications.</source>
        <translation>通知をオンにしない限り、許可を求めることはありません。</translation>
    </message>
    <message>
        <source>It never reads your keyboard, your screen, your clipboard or your files.</source>
        <translation>キーボード、画面、クリップボード、ファイルを読み取ることはありません。</translation>
    </message>
    <message>
        <source>It never takes a click outside its own body.</source>
        <translation>自分の体の外のクリックを受け取ることはありません。</translation>
    </message>
    <message>
        <source>It will go by itself soon, or click its bar in the menu to send it now.</source>
        <translation>もうすぐ自分で行きます。今すぐ行かせるには、メニューのバーをクリックしてください。</translation>
    </message>
    <message>
        <source>It's been so long! You're back at last.</source>
        <translation>ずいぶん久しぶり！やっと帰ってきたね。</translation>
    </message>
    <message>
        <source>It's my birthday! %1 years with you today.</source>
        <translation>今日はぼくの誕生日！いっしょに%1年だね。</translation>
    </message>
    <message>
        <source>It's my birthday! One year with you today.</source>
        <translation>今日はぼくの誕生日！いっしょに1年だね。</translation>
    </message>
    <message>
        <source>Keepsakes…</source>
        <translation>宝物…</translation>
    </message>
    <message>
        <source>Knit scarf</source>
        <extracomment>A wardrobe item: a chunky striped knitted scarf</extracomment>
        <translation>ニットのマフラー</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>大</translation>
    </message>
    <message>
        <source>Let go while moving to throw it.</source>
        <extracomment>Help, Carry</extracomment>
        <translation>動かしながら離すと投げます。</translation>
    </message>
    <message>
        <source>Letter</source>
        <translation>手紙</translation>
    </message>
    <message>
        <source>Live Emotes</source>
        <translation>ライブエモート</translation>
    </message>
    <message>
        <source>Lv %1</source>
        <extracomment>The pet's level beside the EXP bar in the menu, as in games</extracomment>
        <translation>Lv %1</translation>
    </message>
    <message>
        <source>Max</source>
        <extracomment>The EXP bar in the menu at the last stage: fully grown</extracomment>
        <translation>MAX</translation>
    </message>
    <message>
        <source>Mint</source>
        <translation>ミント</translation>
    </message>
    <message>
        <source>Move the app to your Applications folder to get updates.</source>
        <translation>アップデートを受け取るには、アプリをアプリケーションフォルダに移動してください。</translation>
    </message>
    <message>
        <source>Multiplayer</source>
        <translation>マルチプレイ</translation>
    </message>
    <message>
        <source>Mute Sounds</source>
        <translation>サウンドを消す</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Name It</source>
        <translation>名前をつける</translation>
    </message>
    <message>
        <source>Needs</source>
        <translation>お世話</translation>
    </message>
    <message>
        <source>Needs %1/%2</source>
        <extracomment>The care bar's tooltip: care from needs seen to today, of its daily ceiling</extracomment>
        <translation>お世話 %1/%2</translation>
    </message>
    <message>
        <source>No</source>
        <extracomment>A Collection card's sound effects plate: the character has none</extracomment>
        <translation>なし</translation>
    </message>
    <message>
        <source>No seasons</source>
        <translation>季節なし</translation>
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
        <source>Northern Hemisphere</source>
        <translation>北半球</translation>
    </message>
    <message>
        <source>Not Now</source>
        <translation>あとで</translation>
    </message>
    <message>
        <source>Not sent. Nothing is kept for later.</source>
        <translation>送れませんでした。あとで送るために保管はしません。</translation>
    </message>
    <message>
        <source>Not sent: %1 is not here. Nothing is kept for later.</source>
        <translation>送れませんでした：%1がいません。あとで送るために保管はしません。</translation>
    </message>
    <message>
        <source>Not sent: your friend is not here. Nothing is kept for later.</source>
        <translation>送れませんでした：友だちがいません。あとで送るために保管はしません。</translation>
    </message>
    <message>
        <source>Nothing leaves this computer: this copy asks no server for anything.</source>
        <translation>このコンピュータから何も出ていきません。このコピーはどのサーバーにも何も問い合わせません。</translation>
    </message>
    <message>
        <source>Nothing worn right now</source>
        <translation>いまは何も着ていません</translation>
    </message>
    <message>
        <source>Ocean</source>
        <translation>オーシャン</translation>
    </message>
    <message>
        <source>On your desktop</source>
        <translation>デスクトップにいます</translation>
    </message>
    <message>
        <source>Once a day the app asks %1 whether a newer version is out. You can turn the update check off on the About page of Settings, which also links to the privacy policy. Nothing else leaves this computer.</source>
        <translation>アプリは1日に1回、%1 に新しいバージョンがあるかを問い合わせます。アップデートの確認は、設定の「情報」ページでオフにできます。プライバシーポリシーへのリンクもそこにあります。ほかには何もこのコンピュータから出ていきません。</translation>
    </message>
    <message>
        <source>One of you said no, or closed the window.</source>
        <translation>どちらかが断ったか、ウインドウを閉じました。</translation>
    </message>
    <message>
        <source>Open Pelorix</source>
        <translation>Pelorixを開く</translation>
    </message>
    <message>
        <source>Open the Gift</source>
        <translation>プレゼントを開ける</translation>
    </message>
    <message>
        <source>Out of sight</source>
        <translation>見えない所にいます</translation>
    </message>
    <message>
        <source>Packs</source>
        <translation>パック</translation>
    </message>
    <message>
        <source>Pair</source>
        <translation>ペアリング</translation>
    </message>
    <message>
        <source>Pair with a Friend…</source>
        <translation>友だちとペアリング…</translation>
    </message>
    <message>
        <source>Pair: one of you gets a code, the other types it in.</source>
        <extracomment>Help, Together</extracomment>
        <translation>ペアリング：ひとりがコードを受け取り、もうひとりが入力します。</translation>
    </message>
    <message>
        <source>Pairing did not work. Check the connection and try again.</source>
        <translation>ペアリングできませんでした。接続を確かめて、もう一度どうぞ。</translation>
    </message>
    <message>
        <source>Pair…</source>
        <translation>ペアリング…</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>一時停止</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>一時停止中</translation>
    </message>
    <message>
        <source>Paused: the last two launches did not finish</source>
        <translation>一時停止中: 直近2回の起動が完了しませんでした</translation>
    </message>
    <message>
        <source>Paused: the scene stopped three times in a minute</source>
        <translation>一時停止中: 1分間にシーンが3回止まりました</translation>
    </message>
    <message>
        <source>Pelorix needs something</source>
        <translation>Pelorixが何かをほしがっています</translation>
    </message>
    <message>
        <source>Pet</source>
        <translation>ペット</translation>
    </message>
    <message>
        <source>Pet it: move the cursor gently over its head. No click.</source>
        <extracomment>Help, Touch</extracomment>
        <translation>なでる：ポインターを頭の上でやさしく動かします。クリックはいりません。</translation>
    </message>
    <message>
        <source>Petting %1/%2</source>
        <extracomment>The care bar's tooltip: care from petting and treats today, of its daily ceiling</extracomment>
        <translation>なでなで %1/%2</translation>
    </message>
    <message>
        <source>Petting, games and needs give care, up to a full day each day.</source>
        <extracomment>Help, Growing Up: the menu's Today bar</extracomment>
        <translation>なでる、遊ぶ、お世話でケアがたまります。1日に最大1日分です。</translation>
    </message>
    <message>
        <source>Pick up the ball and throw it</source>
        <extracomment>Tooltip on the Fetch card in the menu</extracomment>
        <translation>ボールを拾って投げよう</translation>
    </message>
    <message>
        <source>Picnic</source>
        <translation>ピクニック</translation>
    </message>
    <message>
        <source>Play Together</source>
        <translation>いっしょに遊ぶ</translation>
    </message>
    <message>
        <source>Poke: click it once.</source>
        <extracomment>Help, Touch</extracomment>
        <translation>つつく：1回クリックします。</translation>
    </message>
    <message>
        <source>Pounce</source>
        <translation>とびかかる</translation>
    </message>
    <message>
        <source>Press and drag to pick it up. Let go to put it down.</source>
        <extracomment>Help, Carry</extracomment>
        <translation>押したままドラッグで持ち上げ、離すと下ろします。</translation>
    </message>
    <message>
        <source>Quiet hours</source>
        <translation>静かな時間</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Red nose</source>
        <extracomment>A wardrobe item: a round, glowing red nose</extracomment>
        <translation>赤い鼻</translation>
    </message>
    <message>
        <source>Reindeer antlers</source>
        <extracomment>A wardrobe item: reindeer antlers on a band, with little bells</extracomment>
        <translation>トナカイの角</translation>
    </message>
    <message>
        <source>Request Your Own 3D Interactive Model</source>
        <translation>自分だけの3Dモデルをリクエスト</translation>
    </message>
    <message>
        <source>Rest</source>
        <extracomment>A need's bar in the menu: sitting down on the bench</extracomment>
        <translation>休けい</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>再開</translation>
    </message>
    <message>
        <source>Rose</source>
        <translation>ローズ</translation>
    </message>
    <message>
        <source>Rose</source>
        <comment>A gift: a single rose, the flower</comment>
        <translation>バラ</translation>
    </message>
    <message>
        <source>Santa belt</source>
        <extracomment>A wardrobe item: a wide black belt with a big gold buckle</extracomment>
        <translation>サンタのベルト</translation>
    </message>
    <message>
        <source>Santa hat</source>
        <extracomment>A wardrobe item: a red Santa hat with a fur brim and a pompom</extracomment>
        <translation>サンタ帽</translation>
    </message>
    <message>
        <source>Scenes</source>
        <translation>シーン</translation>
    </message>
    <message>
        <source>Seasons</source>
        <translation>季節</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>送る</translation>
    </message>
    <message>
        <source>Send Feedback…</source>
        <translation>フィードバックを送る…</translation>
    </message>
    <message>
        <source>Send a Gift…</source>
        <translation>プレゼントを送る…</translation>
    </message>
    <message>
        <source>Send hearts and waves whenever your friend is here.</source>
        <translation>友だちがいるときは、いつでもハートや手ふりを送れます。</translation>
    </message>
    <message>
        <source>Send it there now</source>
        <extracomment>Tooltip on a need's bar in the menu: a click sends the pet to that scene</extracomment>
        <translation>今すぐ行かせる</translation>
    </message>
    <message>
        <source>Send yarn, a rose, or a note your pet delivers.</source>
        <translation>毛糸やバラ、メモを送ると、ペットが届けます。</translation>
    </message>
    <message>
        <source>Set Hours…</source>
        <translation>時間を設定…</translation>
    </message>
    <message>
        <source>Set complete!</source>
        <translation>セット完成！</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>設定…</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>Shows in</source>
        <translation>表示場所</translation>
    </message>
    <message>
        <source>Shows over full-screen apps</source>
        <translation>フルスクリーンのアプリの上に表示</translation>
    </message>
    <message>
        <source>Six bars: food, sleep, toilet, bath, fun and rest. They go down over time.</source>
        <extracomment>Help, Needs</extracomment>
        <translation>6本のバー：ごはん、睡眠、トイレ、お風呂、あそび、休けい。時間とともに減ります。</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Size: how big it stands on your desktop.</source>
        <extracomment>Help, Pet: the menu's size row</extracomment>
        <translation>サイズ：デスクトップでの大きさ。</translation>
    </message>
    <message>
        <source>Slate</source>
        <translation>スレート</translation>
    </message>
    <message>
        <source>Sleep</source>
        <extracomment>A need's bar in the menu: sleeping</extracomment>
        <translation>睡眠</translation>
    </message>
    <message>
        <source>Sleeps when the computer is idle</source>
        <translation>コンピュータが使われていないと眠る</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>小</translation>
    </message>
    <message>
        <source>Some of it could not be deleted.</source>
        <translation>一部を削除できませんでした。</translation>
    </message>
    <message>
        <source>Sound effects</source>
        <translation>効果音</translation>
    </message>
    <message>
        <source>Sound: its voice and sounds. Click the speaker to mute them.</source>
        <extracomment>Help, Pet: the menu's sound row</extracomment>
        <translation>サウンド：声と音。スピーカーをクリックするとミュートします。</translation>
    </message>
    <message>
        <source>Southern Hemisphere</source>
        <translation>南半球</translation>
    </message>
    <message>
        <source>Spar</source>
        <translation>じゃれあい</translation>
    </message>
    <message>
        <source>Spend %1 hours with the fox: %2 / %1 h</source>
        <extracomment>A Collection card: hours with the fox, done of the goal</extracomment>
        <translation>キツネと%1時間すごす：%2 / %1⁠時⁠間</translation>
    </message>
    <message>
        <source>Stage</source>
        <translation>段階</translation>
    </message>
    <message>
        <source>Start the Pet</source>
        <translation>ペットを起動</translation>
    </message>
    <message>
        <source>Start the Scene</source>
        <translation>シーンを開始</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>起動中…</translation>
    </message>
    <message>
        <source>Swat</source>
        <translation>パンチ</translation>
    </message>
    <message>
        <source>Tag</source>
        <translation>おにごっこ</translation>
    </message>
    <message>
        <source>Take All Off</source>
        <translation>すべて外す</translation>
    </message>
    <message>
        <source>Take Off</source>
        <translation>外す</translation>
    </message>
    <message>
        <source>Take and Name</source>
        <extracomment>A Collection card: take the character</extracomment>
        <translation>もらって名前をつける</translation>
    </message>
    <message>
        <source>Task Bar</source>
        <extracomment>Where the app shows: its window in the task bar</extracomment>
        <translation>タスクバー</translation>
    </message>
    <message>
        <source>Tell me when a need is low</source>
        <translation>欲求が低くなったら知らせる</translation>
    </message>
    <message>
        <source>That code did not work. Check it with your friend, or ask for a new one.</source>
        <translation>そのコードは使えませんでした。友だちと確かめるか、新しいコードをもらってください。</translation>
    </message>
    <message>
        <source>The Fat Cat</source>
        <translation>ふとっちょネコ</translation>
    </message>
    <message>
        <source>The ball dropped. Catches: %1.</source>
        <translation>ボールが落ちました。キャッチ：%1回。</translation>
    </message>
    <message>
        <source>The character you picked is no longer offered, so the fox is back.</source>
        <translation>選んだキャラクターは提供が終わったので、キツネに戻りました。</translation>
    </message>
    <message>
        <source>The characters you have and can take</source>
        <translation>持っているキャラクターと、もらえるキャラクター</translation>
    </message>
    <message>
        <source>The code expired. Get a new one to try again.</source>
        <translation>コードの期限が切れました。新しいコードでもう一度どうぞ。</translation>
    </message>
    <message>
        <source>The connection to the relay was lost, so playing together ended.</source>
        <translation>リレーとの接続が切れたので、いっしょに遊ぶのは終わりました。</translation>
    </message>
    <message>
        <source>The connection was cut after the pictures were shown. If this happens again, someone may be interfering: pair only when you can compare the pictures with your friend directly.</source>
        <translation>絵が表示されたあとに接続が切れました。また起きるなら、だれかが割りこんでいるかもしれません。友だちと直接絵を見比べられるときだけペアリングしてください。</translation>
    </message>
    <message>
        <source>The connection was cut before you both said yes.</source>
        <translation>ふたりが承認する前に接続が切れました。</translation>
    </message>
    <message>
        <source>The dragon grows up as its EXP fills.</source>
        <extracomment>Help, Growing Up</extracomment>
        <translation>EXPがたまるとドラゴンが成長します。</translation>
    </message>
    <message>
        <source>The game ended: a move did not match what was promised.</source>
        <translation>ゲームは終わりました：手が約束と合いませんでした。</translation>
    </message>
    <message>
        <source>The game ended: the connection or Together ended.</source>
        <translation>ゲームは終わりました：接続か「いっしょに」が終わりました。</translation>
    </message>
    <message>
        <source>The relay is busy. Try again in a few minutes.</source>
        <translation>リレーが混みあっています。数分後にもう一度どうぞ。</translation>
    </message>
    <message>
        <source>The scene could not start</source>
        <translation>シーンを開始できませんでした</translation>
    </message>
    <message>
        <source>The scene did not play on both sides, so it did not start.</source>
        <translation>シーンが両方で再生できなかったので、始まりませんでした。</translation>
    </message>
    <message>
        <source>The scene is off until you start it.</source>
        <translation>開始するまでシーンは止まっています。</translation>
    </message>
    <message>
        <source>The spar ended in a tie.</source>
        <translation>バトルは引き分けでした。</translation>
    </message>
    <message>
        <source>Then your pets visit, play and send gifts.</source>
        <extracomment>Help, Together</extracomment>
        <translation>あとはペットどうしが行き来して、遊んで、プレゼントを送りあいます。</translation>
    </message>
    <message>
        <source>This build has no update feed, so it cannot check for updates.</source>
        <translation>このビルドにはアップデートの配信元がないため、アップデートを確認できません。</translation>
    </message>
    <message>
        <source>This deletes your profile, your pet's name, mood, needs, growth, the days it remembers, the saved weather, the usage counts not sent yet, the gifts and letters from your friend, its keys and its pairings from this computer. A paired friend is told once this computer reaches the server, and the server forgets the install number if one was on. It cannot be undone.</source>
        <translation>このコンピュータから、プロフィール、ペットの名前・きげん・お世話・成長、覚えている日々、保存した天気、まだ送っていない利用回数、友だちからのプレゼントと手紙、鍵とペアリングを削除します。ペアリング中の友だちには、このコンピュータがサーバーにつながったときに伝わり、インストール番号がオンならサーバーはそれを破棄します。元に戻すことはできません。</translation>
    </message>
    <message>
        <source>This version is too old to pair. Update the app first.</source>
        <translation>このバージョンは古くてペアリングできません。先にアプリをアップデートしてください。</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>時間</translation>
    </message>
    <message>
        <source>Today</source>
        <extracomment>The day's care bar in the menu: how much care the pet had today, out of a full day</extracomment>
        <translation>今日</translation>
    </message>
    <message>
        <source>Together</source>
        <translation>いっしょに</translation>
    </message>
    <message>
        <source>Toilet</source>
        <extracomment>A need's bar in the menu: the toilet</extracomment>
        <translation>トイレ</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>トップス</translation>
    </message>
    <message>
        <source>Total levels</source>
        <translation>合計レベル</translation>
    </message>
    <message>
        <source>Touch</source>
        <extracomment>A help topic's title: touching the pet with the pointer</extracomment>
        <translation>さわる</translation>
    </message>
    <message>
        <source>Trash CEO</source>
        <translation>ゴミ社長</translation>
    </message>
    <message>
        <source>Tray</source>
        <extracomment>Where the app shows: the tray of the desktop's panel</extracomment>
        <translation>トレイ</translation>
    </message>
    <message>
        <source>Treat: hold the cursor still at its mouth.</source>
        <extracomment>Help, Touch</extracomment>
        <translation>おやつ：ポインターを口もとで止めます。</translation>
    </message>
    <message>
        <source>Turn Effect Off</source>
        <translation>エフェクトをオフ</translation>
    </message>
    <message>
        <source>Turn Effect On</source>
        <translation>エフェクトをオン</translation>
    </message>
    <message>
        <source>Turn Multiplayer On</source>
        <translation>マルチプレイをオンにする</translation>
    </message>
    <message>
        <source>Turn Sounds On</source>
        <translation>サウンドをオン</translation>
    </message>
    <message>
        <source>Two pairings were cut off today after the pictures were shown. Someone may be interfering: pair only when you can compare the pictures with your friend directly.</source>
        <translation>今日、絵が表示されたあとにペアリングが2回切れました。だれかが割りこんでいるかもしれません。友だちと直接絵を見比べられるときだけペアリングしてください。</translation>
    </message>
    <message>
        <source>Two-Player Games</source>
        <translation>ふたりで遊ぶゲーム</translation>
    </message>
    <message>
        <source>Up to three times a day</source>
        <translation>1日に最大3回</translation>
    </message>
    <message>
        <source>Up to three times a day the relay is asked for the weather where you are, and once a day it gets a usage report: settings and counts, no name or address. Once a day the app also asks %1 whether a newer version is out. You can turn the report and the update check off on the About page of Settings, which also links to the privacy policy. Nothing else leaves this computer unless you pair with a friend.</source>
        <translation>1日に最大3回、リレーにあなたのいる場所の天気を問い合わせ、1日に1回、利用状況レポート（設定と回数だけで、名前やアドレスは含みません）を送ります。また、アプリは1日に1回、%1 に新しいバージョンがあるかを問い合わせます。レポートとアップデートの確認は、設定の「情報」ページでオフにできます。プライバシーポリシーへのリンクもそこにあります。友だちとペアリングしない限り、ほかには何もこのコンピュータから出ていきません。</translation>
    </message>
    <message>
        <source>Up to three times a day the relay is asked for the weather where you are, and once a day it gets a usage report: settings and counts, no name or address. You can turn the report off on the About page of Settings, which also links to the privacy policy. Nothing else leaves this computer unless you pair with a friend.</source>
        <translation>1日に最大3回、リレーにあなたのいる場所の天気を問い合わせ、1日に1回、利用状況レポート（設定と回数だけで、名前やアドレスは含みません）を送ります。レポートは、設定の「情報」ページでオフにできます。プライバシーポリシーへのリンクもそこにあります。友だちとペアリングしない限り、ほかには何もこのコンピュータから出ていきません。</translation>
    </message>
    <message>
        <source>Update to %1…</source>
        <translation>%1 にアップデート…</translation>
    </message>
    <message>
        <source>Update…</source>
        <translation>アップデート…</translation>
    </message>
    <message>
        <source>Version %1 (%2)</source>
        <extracomment>The version capsule read aloud: the version, then the build number</extracomment>
        <translation>バージョン %1（%2）</translation>
    </message>
    <message>
        <source>Version %1 is ready.</source>
        <translation>バージョン %1 の準備ができました。</translation>
    </message>
    <message>
        <source>Violet</source>
        <translation>バイオレット</translation>
    </message>
    <message>
        <source>Visits &amp; Scenes</source>
        <translation>訪問とシーン</translation>
    </message>
    <message>
        <source>Visits are paused in Settings.</source>
        <translation>訪問は設定で一時停止中です。</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>Waiting for %1 to pick…</source>
        <translation>%1が選ぶのを待っています…</translation>
    </message>
    <message>
        <source>Waiting for your friend to pick…</source>
        <translation>友だちが選ぶのを待っています…</translation>
    </message>
    <message>
        <source>Waiting for your friend to say yes…</source>
        <translation>友だちの返事を待っています…</translation>
    </message>
    <message>
        <source>Waiting for your friend…</source>
        <translation>友だちを待っています…</translation>
    </message>
    <message>
        <source>Wake to play</source>
        <translation>起こすと遊べます</translation>
    </message>
    <message>
        <source>Waking up…</source>
        <translation>起きています…</translation>
    </message>
    <message>
        <source>Walking Speed</source>
        <translation>歩く速さ</translation>
    </message>
    <message>
        <source>Walks about by itself</source>
        <translation>ひとりで歩きまわる</translation>
    </message>
    <message>
        <source>Wardrobe: the outfits and items it can wear, chosen in Settings.</source>
        <extracomment>Help, Pet: the menu's Wardrobe… button</extracomment>
        <translation>ワードローブ：着られる服やアイテム。設定で選びます。</translation>
    </message>
    <message>
        <source>Wardrobe…</source>
        <translation>ワードローブ…</translation>
    </message>
    <message>
        <source>Wave</source>
        <translation>手をふる</translation>
    </message>
    <message>
        <source>Wave the cursor near its head, and it chases it.</source>
        <extracomment>Help, Games</extracomment>
        <translation>頭の近くでポインターを振ると、追いかけます。</translation>
    </message>
    <message>
        <source>Wear</source>
        <translation>着る</translation>
    </message>
    <message>
        <source>Wear %1 at once for a surprise</source>
        <extracomment>A pack card's goal</extracomment>
        <translation>%1点を同時に着るとサプライズ</translation>
    </message>
    <message>
        <source>Wearing</source>
        <translation>着用中</translation>
    </message>
    <message>
        <source>Weather</source>
        <translation>天気</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>ようこそ</translation>
    </message>
    <message>
        <source>What it never does</source>
        <translation>けっしてしないこと</translation>
    </message>
    <message>
        <source>What to send</source>
        <translation>送るもの</translation>
    </message>
    <message>
        <source>What you can do together</source>
        <translation>いっしょにできること</translation>
    </message>
    <message>
        <source>Wiggle on its neck to scratch, rub its belly to tickle.</source>
        <extracomment>Help, Touch</extracomment>
        <translation>首もとで小刻みに動かすとかきかき、おなかをこするとくすぐりです。</translation>
    </message>
    <message>
        <source>With a friend %1/%2</source>
        <extracomment>The care bar's tooltip: care from time with a paired friend today, of its daily ceiling</extracomment>
        <translation>友だちと %1/%2</translation>
    </message>
    <message>
        <source>With you</source>
        <translation>いっしょにいる</translation>
    </message>
    <message>
        <source>Yarn</source>
        <translation>毛糸</translation>
    </message>
    <message>
        <source>Yes</source>
        <extracomment>A Collection card's sound effects plate: the character has them</extracomment>
        <translation>あり</translation>
    </message>
    <message>
        <source>You %1, %2 %3</source>
        <translation>あなた %1、%2 %3</translation>
    </message>
    <message>
        <source>You %1, your friend %2</source>
        <translation>あなた %1、友だち %2</translation>
    </message>
    <message>
        <source>You can play together when your friend is here.</source>
        <translation>友だちがいるときにいっしょに遊べます。</translation>
    </message>
    <message>
        <source>You can play together when your friend's pet wakes up.</source>
        <translation>友だちのペットが目をさましたら、いっしょに遊べます。</translation>
    </message>
    <message>
        <source>You stopped the game.</source>
        <translation>ゲームをやめました。</translation>
    </message>
    <message>
        <source>You take the round.</source>
        <translation>このラウンドはあなたの勝ち。</translation>
    </message>
    <message>
        <source>You were away a whole week!</source>
        <translation>まる1週間いなかったね！</translation>
    </message>
    <message>
        <source>You were away all night. Welcome back!</source>
        <translation>ひと晩じゅういなかったね。おかえり！</translation>
    </message>
    <message>
        <source>You were gone a while. Welcome back!</source>
        <translation>しばらくいなかったね。おかえり！</translation>
    </message>
    <message>
        <source>You won the spar.</source>
        <translation>バトルはあなたの勝ち。</translation>
    </message>
    <message>
        <source>You: %1. %2: %3.</source>
        <translation>あなた：%1。%2：%3。</translation>
    </message>
    <message>
        <source>Young dragon</source>
        <translation>若いドラゴン</translation>
    </message>
    <message>
        <source>Your dragon is yours to keep. It now has an id of its own, kept on this computer only.</source>
        <translation>ドラゴンはずっとあなたのものです。このコンピュータだけに保存される、自分のIDを持ちました。</translation>
    </message>
    <message>
        <source>Your dragon's name</source>
        <translation>ドラゴンの名前</translation>
    </message>
    <message>
        <source>Your friend</source>
        <translation>友だち</translation>
    </message>
    <message>
        <source>Your friend asks to play together</source>
        <translation>友だちがいっしょに遊ぼうと誘っています</translation>
    </message>
    <message>
        <source>Your pet is asleep. Wake it to play together.</source>
        <translation>ペットは眠っています。起こすといっしょに遊べます。</translation>
    </message>
    <message>
        <source>Your pet was not started, in case it was what stopped them. This desktop shows no tray item, so you can start it here.</source>
        <translation>止まった原因かもしれないので、ペットは起動していません。このデスクトップにはトレイのアイコンがないので、ここから起動できます。</translation>
    </message>
    <message>
        <source>Your pet's day</source>
        <translation>ペットの一日</translation>
    </message>
    <message>
        <source>Your pet's name</source>
        <translation>ペットの名前</translation>
    </message>
    <message>
        <source>Yours</source>
        <translation>あなたのもの</translation>
    </message>
    <message>
        <source>with you for %1 h</source>
        <extracomment>The fox card: whole hours spent with the fox</extracomment>
        <translation>いっしょに%1時間</translation>
    </message>
</context>
<context>
    <name>GamesPlay</name>
    <message>
        <source>Accept</source>
        <translation>受ける</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>断る</translation>
    </message>
    <message>
        <source>Games</source>
        <translation>ゲーム</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>やめる</translation>
    </message>
</context>
<context>
    <name>PairingWindow</name>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>コード</translation>
    </message>
    <message>
        <source>Do you both see these four pictures?</source>
        <translation>ふたりとも、この4つの絵が見えていますか？</translation>
    </message>
    <message>
        <source>Don't Pair</source>
        <translation>ペアリングしない</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>Enter a code</source>
        <translation>コードを入力</translation>
    </message>
    <message>
        <source>Get a Code</source>
        <translation>コードをもらう</translation>
    </message>
    <message>
        <source>Get a code and give it to your friend.</source>
        <translation>コードをもらって、友だちに伝えてください。</translation>
    </message>
    <message>
        <source>Give this code to your friend. It works once, for 10 minutes.</source>
        <translation>このコードを友だちに伝えてください。10分間、1回だけ使えます。</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>参加</translation>
    </message>
    <message>
        <source>Not paired</source>
        <translation>ペアリングしていません</translation>
    </message>
    <message>
        <source>Pair</source>
        <translation>ペアリング</translation>
    </message>
    <message>
        <source>Pair only if your friend sees the same four pictures, in the same order.</source>
        <translation>友だちに同じ4つの絵が同じ順番で見えているときだけ、ペアリングしてください。</translation>
    </message>
    <message>
        <source>Pair with someone</source>
        <translation>だれかとペアリング</translation>
    </message>
    <message>
        <source>Paired</source>
        <translation>ペアリングしました</translation>
    </message>
    <message>
        <source>Pairing also turns Multiplayer on. If you don't pair, it goes back to how it was.</source>
        <translation>ペアリングするとマルチプレイもオンになります。ペアリングしなければ元に戻ります。</translation>
    </message>
    <message>
        <source>Pairing is not available yet</source>
        <translation>ペアリングはまだ使えません</translation>
    </message>
    <message>
        <source>Pairing needs the relay, which is not running yet. Nothing leaves this computer.</source>
        <translation>ペアリングにはリレーが必要ですが、まだ動いていません。このコンピュータから何も出ていきません。</translation>
    </message>
    <message>
        <source>To pair with someone else, unpair first in Settings.</source>
        <translation>ほかの人とペアリングするには、先に設定でペアリングを解除してください。</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>もう一度</translation>
    </message>
    <message>
        <source>Type the code your friend gave you.</source>
        <translation>友だちにもらったコードを入力してください。</translation>
    </message>
    <message>
        <source>You are already paired</source>
        <translation>すでにペアリングしています</translation>
    </message>
    <message>
        <source>You will see when your friend is here: beside your pet and in the menu.</source>
        <translation>友だちがいるときは、ペットのそばとメニューでわかります。</translation>
    </message>
    <message>
        <source>Your code</source>
        <translation>あなたのコード</translation>
    </message>
</context>
<context>
    <name>Splash</name>
    <message>
        <source>Waking up…</source>
        <translation>起きています…</translation>
    </message>
</context>
<context>
    <name>TogetherPlay</name>
    <message>
        <source>Accept</source>
        <translation>受ける</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>断る</translation>
    </message>
    <message>
        <source>End</source>
        <translation>終える</translation>
    </message>
    <message>
        <source>Heart</source>
        <translation>ハート</translation>
    </message>
    <message>
        <source>Play Together</source>
        <translation>いっしょに遊ぶ</translation>
    </message>
    <message>
        <source>Wave</source>
        <translation>手をふる</translation>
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
